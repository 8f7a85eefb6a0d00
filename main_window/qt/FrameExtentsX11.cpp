#include "main_window/qt/FrameExtents.h"

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {

struct FreeReply {
    void operator()(void* reply) const {
        std::free(reply); // NOLINT(cppcoreguidelines-owning-memory): xcb replies come from malloc
    }
};

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name) {
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// A property of 32-bit items (windows, atoms, cardinals); empty when it is missing, of another type, or the
// window is gone.
std::vector<std::uint32_t> Property32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type) {
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr));
    if (!reply || reply->type != type || reply->format != 32) {
        return {};
    }
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {items, items + reply->value_len};
}

struct Atoms {
    xcb_atom_t supportingWmCheck;
    xcb_atom_t supported;
    xcb_atom_t requestFrameExtents;
    xcb_atom_t frameExtents;
};

// A root window keeps _NET_SUPPORTING_WM_CHECK after its window manager has ended; only a check window that
// still names itself proves one runs.
bool WindowManagerAnswersFrameRequests(xcb_connection_t* connection, xcb_window_t root, const Atoms& atoms) {
    const std::vector<std::uint32_t> check =
        Property32(connection, root, atoms.supportingWmCheck, XCB_ATOM_WINDOW);
    if (check.size() != 1 ||
        Property32(connection, check.front(), atoms.supportingWmCheck, XCB_ATOM_WINDOW) != check) {
        return false;
    }
    const std::vector<std::uint32_t> supported = Property32(connection, root, atoms.supported, XCB_ATOM_ATOM);
    return std::ranges::find(supported, atoms.requestFrameExtents) != supported.end() &&
           std::ranges::find(supported, atoms.frameExtents) != supported.end();
}

void RequestFrameExtents(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                         const Atoms& atoms) {
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = atoms.requestFrameExtents;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
}

} // namespace

std::optional<QMargins> FrameExtentsBeforeFirstShow(QWidget& window) {
    // The offscreen platform offers the X11 interface too, with no connection behind it.
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr || window.isVisible()) {
        return std::nullopt;
    }
    xcb_connection_t* connection = x11->connection();
    if (connection == nullptr) {
        return std::nullopt;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const Atoms atoms{
        InternAtom(connection, "_NET_SUPPORTING_WM_CHECK"), InternAtom(connection, "_NET_SUPPORTED"),
        InternAtom(connection, "_NET_REQUEST_FRAME_EXTENTS"), InternAtom(connection, "_NET_FRAME_EXTENTS")};
    if (!WindowManagerAnswersFrameRequests(connection, root, atoms)) {
        return std::nullopt;
    }

    // The manager estimates the frame from the window's type and decoration hints, which Qt sets on creation.
    const auto native = static_cast<xcb_window_t>(window.winId());
    RequestFrameExtents(connection, root, native, atoms);
    // The answer is a property on our window. Qt's event loop is not running yet and does not need the
    // property's change event, so asking for the property until it is there is the simplest wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    do {
        const std::vector<std::uint32_t> extents =
            Property32(connection, native, atoms.frameExtents, XCB_ATOM_CARDINAL);
        if (extents.size() == 4) {
            // _NET_FRAME_EXTENTS is left, right, top, bottom.
            return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                            static_cast<int>(extents[1]), static_cast<int>(extents[3]));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}
