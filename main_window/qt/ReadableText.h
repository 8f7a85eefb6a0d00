#pragma once

#include <QString>
#include <string_view>

// A file name or path as Linux holds it, bytes that need not be UTF-8, made readable: UTF-8 as it stands,
// any other byte as the Latin-1 letter it most likely was (an old archive's name), and control characters
// (a newline in a name) as their visible pictures, but for the line breaks of a message when
// `keepLineBreaks`. For showing only: the bytes stay what commands act on.
QString ReadableText(std::string_view bytes, bool keepLineBreaks = false);
