# Writes a C++ source that holds compiled catalogs (.mo files) as byte
# arrays, for builtInCatalogs() in ui/translation.h. Run by ui/CMakeLists.txt:
#
#   cmake -DOUTPUT=catalogs.cpp -DMO_DIR=dir -DLANGUAGES="de;fr" -P EmbedCatalogs.cmake
#
# reads dir/de.mo and dir/fr.mo. The same catalogs give the same source.
# FUNCTION names the function that gives them (builtInCatalogs unless set),
# for the tests' own catalogs.
if(NOT FUNCTION)
    set(FUNCTION builtInCatalogs)
endif()
set(_arrays "")
set(_entries "")
set(_index 0)
foreach(_language IN LISTS LANGUAGES)
    file(READ ${MO_DIR}/${_language}.mo _hex HEX)
    # Sixteen bytes to a line.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
    string(REGEX REPLACE "((0x..,){16})" "\\1\n    " _bytes "${_bytes}")
    string(APPEND _arrays "// ${_language}\nconstexpr unsigned char kCatalog${_index}[] = {\n    ${_bytes}\n};\n\n")
    string(APPEND _entries "    {\"${_language}\", kCatalog${_index}},\n")
    math(EXPR _index "${_index} + 1")
endforeach()

file(CONFIGURE OUTPUT ${OUTPUT} @ONLY CONTENT
"// The catalogs built into the program, compiled by msgfmt from po/*.po.
// Made by cmake/EmbedCatalogs.cmake; not to be edited.
#include \"translation.h\"

#include <array>

namespace kestrane::ui {

namespace {

${_arrays}constexpr std::array<BuiltInCatalog, ${_index}> kCatalogs{{
${_entries}}};

}  // namespace

std::span<const BuiltInCatalog> ${FUNCTION}()
{
    return kCatalogs;
}

}  // namespace kestrane::ui
")
