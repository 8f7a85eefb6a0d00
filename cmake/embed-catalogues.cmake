# cmake -DLANGUAGES=de,fr -DMO_DIR=dir -DOUTPUT=file.cpp -P embed-catalogues.cmake
# Writes a C++ source that holds MO_DIR/<language>.mo of each language as main_window::kEmbeddedCatalogues.
string(REPLACE "," ";" languages "${LANGUAGES}")
set(rows "")
foreach(language IN LISTS languages)
    file(READ "${MO_DIR}/${language}.mo" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    # Every byte escaped, so that no escape can swallow the digit after it.
    string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
    string(APPEND rows "    {\"${language}\", {\"${escaped}\", ${size}}},\n")
endforeach()
file(CONFIGURE OUTPUT "${OUTPUT}.new" CONTENT [=[// Made by cmake/embed-catalogues.cmake from po/.
#include "main_window/rules/EmbeddedCatalogues.h"

namespace main_window {
namespace {
const TEmbeddedCatalogue kRows[] = {
@rows@};
} // namespace
const std::span<const TEmbeddedCatalogue> kEmbeddedCatalogues(kRows);
} // namespace main_window
]=] @ONLY)
# Unchanged output keeps its time, so that nothing is rebuilt for it.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
