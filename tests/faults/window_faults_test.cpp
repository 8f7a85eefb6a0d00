// The window when the file work fails under it: every failure shows the error box with its message, loses
// nothing, leaves the result and the list as they were, and once the fault is gone the next Copy works.
#include "child_process.h"
#include "main_window/qt/UpDown.h"
#include "window_fixture.h"

#include <QLineEdit>
#include <csignal>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::WindowTest;

// Lets writes fail past 64 KiB as on a full disk, for this process and while it lives. Only the soft limit
// moves, so it can be lifted again.
class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t{64} * 1024, saved_.rlim_max};
        active_ = previousHandler_ != SIG_ERR && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool Active() const { return active_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_ERR;
    bool active_ = false;
};

// Makes this process act as the user nobody (who is handed `tree`) while it lives, when it runs as root, who
// would pass every permission check. Only the effective ids change, so root comes back afterwards.
class OrdinaryUser {
public:
    explicit OrdinaryUser(const fs::path& tree) {
        if (geteuid() != 0) {
            return;
        }
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr) {
            reason_ = "there is no user nobody to drop root privileges to";
            return;
        }
        std::error_code ec;
        bool handedOver = lchown(tree.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
        for (auto it = fs::recursive_directory_iterator(tree, ec);
             handedOver && !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            handedOver = lchown(it->path().c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
        }
        savedGroups_.resize(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
        getgroups(static_cast<int>(savedGroups_.size()), savedGroups_.data());
        savedGid_ = getegid();
        if (!handedOver || ec || setgroups(0, nullptr) != 0 || setegid(nobody->pw_gid) != 0 ||
            seteuid(nobody->pw_uid) != 0) {
            reason_ = "cannot act as nobody here (lchown, setgroups, setegid or seteuid refused)";
            Restore();
            return;
        }
        dropped_ = true;
        if (access(tree.c_str(), R_OK | X_OK) != 0) {
            reason_ = "nobody cannot reach " + tree.string() + ": set TMPDIR to a folder everyone can enter";
        }
    }
    ~OrdinaryUser() { Restore(); }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    // Why the tests cannot run as an ordinary user here; nullopt when they do.
    const std::optional<std::string>& Impossible() const { return reason_; }

private:
    void Restore() {
        if (dropped_) {
            dropped_ = false;
            if (seteuid(0) != 0 || setegid(savedGid_) != 0 ||
                setgroups(savedGroups_.size(), savedGroups_.data()) != 0) {
                std::abort(); // the rest of the run would not be root any more
            }
        }
    }

    std::optional<std::string> reason_;
    std::vector<gid_t> savedGroups_;
    gid_t savedGid_ = 0;
    bool dropped_ = false;
};

enum class Injected { Nothing, DiskFull, OrdinaryUser };

struct WindowFault {
    const char* name;
    // Breaks something after the window has opened on KorboClient222.ini (and maybe KorboClient223.ini)
    // with the version at 223; `mend` puts it right again.
    std::function<void(const test_support::TempPrefix&, const fs::path& system)> arrange;
    std::function<void(const test_support::TempPrefix&, const fs::path& system)> mend;
    Injected injected;
    QString message;
};

void PrintTo(const WindowFault& fault, std::ostream* out) {
    *out << fault.name;
}

// A source larger than the full disk lets through, and what it becomes for version 223.
std::string Source(const std::string& version, const std::string& lineBreak) {
    std::string text;
    for (int section = 0; section < 2000; ++section) {
        text.append("[KorboClient").append(version).append(".S").append(std::to_string(section)).append("]");
        text.append(lineBreak).append("Key=").append(100, 'v').append(lineBreak);
    }
    return text;
}
const std::string kSource = Source("222", "\n");
const std::string kCopied = Source("223", "\r\n");

class WindowFaultTest : public WindowTest, public ::testing::WithParamInterface<WindowFault> {
protected:
    // The error box, after the overwrite question when there was one.
    void ExpectErrorBox(const QString& message) const {
        ASSERT_FALSE(boxes.Shown().empty());
        const auto& box = boxes.Shown().back();
        EXPECT_EQ(box.title, "Korbo Client INI Copier");
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.text, message);
    }
};

TEST_P(WindowFaultTest, ShowsTheErrorLosesNothingAndTheNextCopyWorks) {
    const WindowFault& fault = GetParam();
    prefix.MakeSystemFolder();
    AddFile("KorboClient222.ini", kSource);
    Open();
    StepVersion(+1);
    fault.arrange(prefix, System());
    const faults::Snapshot before = faults::TakeSnapshot(prefix.Root());
    const QStringList items = Items();
    boxes.AnswerWithKey(Qt::Key_Return); // Yes to an overwrite question, OK to the error box
    {
        std::optional<FullDisk> fullDisk;
        std::optional<OrdinaryUser> ordinaryUser;
        if (fault.injected == Injected::DiskFull && !fullDisk.emplace().Active()) {
            GTEST_SKIP() << "cannot limit the file size here";
        }
        if (fault.injected == Injected::OrdinaryUser && ordinaryUser.emplace(prefix.Root()).Impossible()) {
            GTEST_SKIP() << *ordinaryUser->Impossible();
        }
        window->btnCopy->click();
    }

    ExpectErrorBox(fault.message);
    EXPECT_EQ(faults::Changes(before, faults::TakeSnapshot(prefix.Root())), "");
    EXPECT_EQ(window->pnlResult->text(), " KorboClient223.ini");
    EXPECT_EQ(window->pnlResult->color(), window->pnlResult->buttonFace());
    EXPECT_EQ(Items(), items);
    EXPECT_TRUE(window->isVisible());

    fault.mend(prefix, System());
    window->btnCopy->click();
    EXPECT_EQ(Read("KorboClient223.ini"), kCopied);
    EXPECT_EQ(window->pnlResult->text(), " KorboClient223.ini created");
}

void Nothing(const test_support::TempPrefix&, const fs::path&) {}
void AddOldTarget(const test_support::TempPrefix&, const fs::path& system) {
    test_support::WriteBytes(system / "KorboClient223.ini", "[KorboClient223.Old]\r\n");
}
void SetMode(const fs::path& path, fs::perms mode) {
    fs::permissions(path, mode);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowFaultTest,
    ::testing::Values(
        // The message ends in a letter, so the box adds a full stop.
        WindowFault{"DiskFullWithNewTarget", Nothing, Nothing, Injected::DiskFull, "Stream write error."},
        WindowFault{"DiskFullOverOldTarget", AddOldTarget, Nothing, Injected::DiskFull,
                    "Stream write error."},
        WindowFault{"ReadOnlyTarget",
                    [](const auto& p, const fs::path& s) {
                        AddOldTarget(p, s);
                        SetMode(s / "KorboClient223.ini", fs::perms::owner_read);
                    },
                    [](const auto&, const fs::path& s) {
                        SetMode(s / "KorboClient223.ini", fs::perms::owner_read | fs::perms::owner_write);
                    },
                    Injected::Nothing, "Cannot create file C:\\UT\\System\\KorboClient223.ini."},
        WindowFault{
            "SystemFolderNotWritable",
            [](const auto&, const fs::path& s) { SetMode(s, fs::perms::owner_read | fs::perms::owner_exec); },
            [](const auto&, const fs::path& s) { SetMode(s, fs::perms::owner_all); }, Injected::OrdinaryUser,
            "Cannot create file C:\\UT\\System\\KorboClient223.ini."},
        WindowFault{
            "SourceUnreadable",
            [](const auto&, const fs::path& s) { SetMode(s / "KorboClient222.ini", fs::perms::none); },
            [](const auto&, const fs::path& s) {
                SetMode(s / "KorboClient222.ini", fs::perms::owner_read | fs::perms::owner_write);
            },
            Injected::OrdinaryUser, "Cannot open file C:\\UT\\System\\KorboClient222.ini."}),
    [](const auto& row) { return row.param.name; });

// Found by the asan preset: while a form is torn down, its edit is destroyed with the up-down's filter still
// on it, and comparing the half-destroyed edit as a QLineEdit was a bad downcast (UBSan: vptr).
TEST(UpDownRegression, EditDestroyedWhileItsFilterIsOnIsNoBadDowncast) {
    TUpDown upDown;
    auto edit = std::make_unique<QLineEdit>();
    upDown.setAssociate(edit.get());
    edit->show();
    edit.reset();
    EXPECT_EQ(upDown.associate(), nullptr);
}

} // namespace
