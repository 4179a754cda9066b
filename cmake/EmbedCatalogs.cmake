# Writes a C++ source that holds compiled catalogs (.mo files) as bytes, for
# builtInCatalogs() in ui/translation.h. Run by ui/CMakeLists.txt:
#
#   cmake -DOUTPUT=catalogs.cpp -DMO_DIR=dir -DLANGUAGES="de;fr" -P EmbedCatalogs.cmake
#
# reads dir/de.mo and dir/fr.mo. The same catalogs give the same source.
# FUNCTION names the function that gives them (builtInCatalogs unless set),
# for the tests' own catalogs.
#
# Every catalog holds the same English originals, so they are stored once.
# The catalogs lie one after another in one array, each with its header, its
# two tables and its own translations, and after the last one a single block
# holds the originals of them all, each ending in a NUL, sorted as msgfmt
# sorts them. A .mo file's tables hold offsets from the file's start: each
# catalog's table of originals points forward into that block, and each
# catalog is the bytes from its start to the end of the array, a whole .mo
# file in its own byte order that Catalog::read takes as it is. A catalog
# without some originals (msgfmt leaves out what is not translated) points
# only at those it has. Left out on the way: the hash table, which the reader
# does not use, and the header's translation, which it never gives (the
# header keeps an empty one).
#
# With WHOLE=ON each file goes in as msgfmt wrote it, for the tests to
# compare with.
if(NOT FUNCTION)
    set(FUNCTION builtInCatalogs)
endif()

# .mo files are read and written as text of lower-case hex digits, two to a
# byte, as file(READ ... HEX) gives them.

# The 32-bit word at byte `offset` of the catalog in _hex, in its byte order
# (_big), as a number.
function(_mo_word offset out)
    math(EXPR _at "${offset} * 2")
    string(SUBSTRING "${_hex}" ${_at} 8 _word)
    if(NOT _word MATCHES "^[0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f]$")
        message(FATAL_ERROR "${_file}: cut short at byte ${offset}")
    endif()
    if(NOT _big)
        string(REGEX REPLACE "^(..)(..)(..)(..)$" "\\4\\3\\2\\1" _word "${_word}")
    endif()
    math(EXPR _word "0x${_word}")
    set(${out} ${_word} PARENT_SCOPE)
endfunction()

# The string of `length` bytes at byte `offset` of the catalog in _hex, as
# hex digits without its NUL.
function(_mo_string offset length out)
    math(EXPR _end "${offset} + ${length}")
    if(_end GREATER_EQUAL _size)
        message(FATAL_ERROR "${_file}: a string runs past the end")
    endif()
    math(EXPR _at "${offset} * 2")
    math(EXPR _digits "${length} * 2 + 2")
    string(SUBSTRING "${_hex}" ${_at} ${_digits} _string)
    if(NOT _string MATCHES "00$")
        message(FATAL_ERROR "${_file}: a string without its NUL at byte ${_end}")
    endif()
    string(REGEX REPLACE "00$" "" _string "${_string}")
    set(${out} "${_string}" PARENT_SCOPE)
endfunction()

# `value` as a 32-bit word in the byte order `big`, as hex digits.
function(_mo_hex value big out)
    if(value LESS 0 OR value GREATER 4294967295)
        message(FATAL_ERROR "${value} does not fit in a .mo file's word")
    endif()
    math(EXPR _word "${value}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${_word}" 2 -1 _word)
    string(TOLOWER "${_word}" _word)
    string(LENGTH "${_word}" _length)
    math(EXPR _length "8 - ${_length}")
    string(REPEAT "0" ${_length} _padding)
    set(_word "${_padding}${_word}")
    if(NOT big)
        string(REGEX REPLACE "^(..)(..)(..)(..)$" "\\4\\3\\2\\1" _word "${_word}")
    endif()
    set(${out} ${_word} PARENT_SCOPE)
endfunction()

# Hex digits as the array's lines: sixteen bytes to a line.
function(_mo_lines hex out)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${hex}")
    string(REPEAT "0x..," 16 _line)
    string(REGEX REPLACE "(${_line})" "\\1\n    " _bytes "${_bytes}")
    string(REGEX REPLACE "\n    $" "" _bytes "${_bytes}")
    set(${out} "${_bytes}" PARENT_SCOPE)
endfunction()

set(_catalogs 0)
set(_keys "")
foreach(_language IN LISTS LANGUAGES)
    set(_c ${_catalogs})
    math(EXPR _catalogs "${_catalogs} + 1")
    set(_file ${MO_DIR}/${_language}.mo)
    file(READ ${_file} _hex HEX)
    string(LENGTH "${_hex}" _size)
    math(EXPR _size "${_size} / 2")
    set(_c${_c}_language ${_language})
    if(WHOLE)
        set(_c${_c}_hex "${_hex}")
        set(_c${_c}_size ${_size})
        continue()
    endif()

    string(SUBSTRING "${_hex}" 0 8 _magic)
    if(_magic STREQUAL "de120495")
        set(_big FALSE)
    elseif(_magic STREQUAL "950412de")
        set(_big TRUE)
    else()
        message(FATAL_ERROR "${_file}: not a .mo file")
    endif()
    # Revision 1 adds strings that depend on the system (<PRIu64> ...),
    # which msgfmt writes only for C's formats.
    _mo_word(4 _revision)
    if(NOT _revision EQUAL 0)
        message(FATAL_ERROR "${_file}: revision ${_revision}, only revision 0 is read here")
    endif()
    _mo_word(8 _count)
    _mo_word(12 _tableOriginal)
    _mo_word(16 _tableTranslation)

    # Each original as "x" and its hex digits (so that the header's empty
    # one is no empty list element), and each translation so too.
    set(_originals "")
    set(_translations "")
    math(EXPR _own "28 + 16 * ${_count}")
    if(_count GREATER 0)
        math(EXPR _last "${_count} - 1")
        foreach(_i RANGE ${_last})
            foreach(_table Original Translation)
                math(EXPR _entry "${_table${_table}} + 8 * ${_i}")
                _mo_word(${_entry} _length)
                math(EXPR _entry "${_entry} + 4")
                _mo_word(${_entry} _offset)
                _mo_string(${_offset} ${_length} _text${_table})
            endforeach()
            list(APPEND _originals "x${_textOriginal}")
            list(APPEND _translations "x${_textTranslation}")
            if(NOT _textOriginal STREQUAL "")
                string(LENGTH "${_textTranslation}" _length)
                math(EXPR _own "${_own} + ${_length} / 2 + 1")
            endif()
        endforeach()
    endif()
    list(APPEND _keys ${_originals})
    set(_c${_c}_big ${_big})
    set(_c${_c}_count ${_count})
    set(_c${_c}_originals "${_originals}")
    set(_c${_c}_translations "${_translations}")
    set(_c${_c}_size ${_own})
endforeach()

# Where each catalog starts, and the shared originals after the last one.
set(_position 0)
if(_catalogs GREATER 0)
    math(EXPR _lastCatalog "${_catalogs} - 1")
    foreach(_c RANGE ${_lastCatalog})
        set(_c${_c}_start ${_position})
        math(EXPR _position "${_position} + ${_c${_c}_size}")
    endforeach()
endif()
set(_shared "")
if(NOT WHOLE)
    list(REMOVE_DUPLICATES _keys)
    # Hex digits sort as their bytes do, and NUL, the end of a shorter
    # string, sorts before every other byte: strcmp's order, msgfmt's own.
    list(SORT _keys)
    foreach(_key IN LISTS _keys)
        set("_at${_key}" ${_position})
        string(SUBSTRING "${_key}" 1 -1 _text)
        string(APPEND _shared "${_text}00")
        string(LENGTH "${_text}" _length)
        math(EXPR _position "${_position} + ${_length} / 2 + 1")
    endforeach()
endif()
set(_total ${_position})

set(_array "")
set(_entries "")
if(_catalogs GREATER 0)
    foreach(_c RANGE ${_lastCatalog})
        set(_start ${_c${_c}_start})
        if(WHOLE)
            set(_bytes "${_c${_c}_hex}")
            set(_span ${_c${_c}_size})
        else()
            set(_big ${_c${_c}_big})
            set(_count ${_c${_c}_count})
            math(EXPR _translationTable "28 + 8 * ${_count}")
            math(EXPR _end "28 + 16 * ${_count}")
            set(_bytes "")
            # The magic number, revision 0, the number of texts, the two
            # tables' offsets, and no hash table (its size 0, its offset
            # where it would be).
            math(EXPR _magic "0x950412de")
            foreach(_word ${_magic} 0 ${_count} 28 ${_translationTable} 0 ${_end})
                _mo_hex(${_word} ${_big} _word)
                string(APPEND _bytes "${_word}")
            endforeach()
            set(_translationEntries "")
            set(_texts "")
            set(_next ${_end})
            foreach(_key _translation IN ZIP_LISTS _c${_c}_originals _c${_c}_translations)
                string(LENGTH "${_key}" _length)
                math(EXPR _length "(${_length} - 1) / 2")
                math(EXPR _offset "${_at${_key}} - ${_start}")
                _mo_hex(${_length} ${_big} _length)
                _mo_hex(${_offset} ${_big} _offset)
                string(APPEND _bytes "${_length}${_offset}")
                if(_key STREQUAL "x")
                    # The header: an empty translation, on the empty
                    # original's NUL.
                    _mo_hex(0 ${_big} _length)
                else()
                    string(SUBSTRING "${_translation}" 1 -1 _text)
                    string(APPEND _texts "${_text}00")
                    string(LENGTH "${_text}" _length)
                    math(EXPR _length "${_length} / 2")
                    set(_offset ${_next})
                    math(EXPR _next "${_next} + ${_length} + 1")
                    _mo_hex(${_length} ${_big} _length)
                    _mo_hex(${_offset} ${_big} _offset)
                endif()
                string(APPEND _translationEntries "${_length}${_offset}")
            endforeach()
            string(APPEND _bytes "${_translationEntries}${_texts}")
            math(EXPR _span "${_total} - ${_start}")
        endif()
        _mo_lines("${_bytes}" _bytes)
        if(WHOLE)
            string(APPEND _array "    // ${_c${_c}_language}\n    ${_bytes}\n")
        else()
            string(APPEND _array "    // ${_c${_c}_language}: header, tables, translations\n    ${_bytes}\n")
        endif()
        string(APPEND _entries
            "    {\"${_c${_c}_language}\", std::span(kBytes).subspan(${_start}, ${_span})},\n")
    endforeach()
endif()
if(NOT _shared STREQUAL "")
    _mo_lines("${_shared}" _shared)
    string(APPEND _array "    // the originals of every catalog\n    ${_shared}\n")
endif()
if(NOT _array STREQUAL "")
    set(_array "constexpr unsigned char kBytes[] = {\n${_array}};\n\n")
endif()

file(CONFIGURE OUTPUT ${OUTPUT} @ONLY CONTENT
"// The catalogs built into the program, compiled by msgfmt from po/*.po.
// Made by cmake/EmbedCatalogs.cmake; not to be edited.
#include \"translation.h\"

#include <array>

namespace kestrane::ui {

namespace {

${_array}constexpr std::array<BuiltInCatalog, ${_catalogs}> kCatalogs{{
${_entries}}};

}  // namespace

std::span<const BuiltInCatalog> ${FUNCTION}()
{
    return kCatalogs;
}

}  // namespace kestrane::ui
")
