# Part of the portable download's install (packaging/portable.cmake), run by
# `cmake --install`: copies into lib/ every library the program and Qt's
# plugins need that packaging/portable/excludes.txt does not leave to the
# system, sets the run paths so that each finds the others in the folder,
# and puts the licences of what comes from Debian's packages in licenses/.
#
# Given by the install code before it: KESTRANE_PORTABLE_PROGRAM (the
# program as built), KESTRANE_PORTABLE_PLUGINS (Qt's plugin files),
# KESTRANE_PORTABLE_PLUGIN_ROOT (Qt's plugin folder),
# KESTRANE_PORTABLE_TRANSLATIONS (Qt's catalogs), KESTRANE_PORTABLE_EXCLUDES
# (the file of the libraries left out).
set(_folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

find_program(_patchelf patchelf)
if(NOT _patchelf)
    message(FATAL_ERROR "patchelf is needed to set the run paths of the portable folder")
endif()

file(STRINGS "${KESTRANE_PORTABLE_EXCLUDES}" _excludes REGEX "^[^#]")
list(TRANSFORM _excludes PREPEND "^")
list(TRANSFORM _excludes APPEND "$")

file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES "${KESTRANE_PORTABLE_PROGRAM}"
    MODULES ${KESTRANE_PORTABLE_PLUGINS}
    RESOLVED_DEPENDENCIES_VAR _libraries
    UNRESOLVED_DEPENDENCIES_VAR _missing
    PRE_EXCLUDE_REGEXES ${_excludes})
if(_missing)
    message(FATAL_ERROR "libraries not found for the portable folder: ${_missing}")
endif()
list(SORT _libraries)

# Each library under the name it is asked for, with its contents (never a
# link): the resolved path is that name, often a link to the versioned file.
file(MAKE_DIRECTORY "${_folder}/lib")
set(_names)
foreach(_library IN LISTS _libraries)
    get_filename_component(_name "${_library}" NAME)
    message(STATUS "Bundling: ${_name}")
    file(COPY_FILE "${_library}" "${_folder}/lib/${_name}")
    file(CHMOD "${_folder}/lib/${_name}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    execute_process(COMMAND "${_patchelf}" --set-rpath "$ORIGIN" "${_folder}/lib/${_name}"
                    COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND _names "${_name}")
endforeach()

execute_process(COMMAND "${_patchelf}" --set-rpath "$ORIGIN/../lib" "${_folder}/bin/kestrane4-editor"
                COMMAND_ERROR_IS_FATAL ANY)
foreach(_plugin IN LISTS KESTRANE_PORTABLE_PLUGINS)
    file(RELATIVE_PATH _relative "${KESTRANE_PORTABLE_PLUGIN_ROOT}" "${_plugin}")
    execute_process(COMMAND "${_patchelf}" --set-rpath "$ORIGIN/../../lib" "${_folder}/plugins/${_relative}"
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# The licences: Debian's copyright file of each package a library, plugin
# or catalog came from, named after the package's source (the packages of
# one source, such as Qt's libraries, share it); a package whose file
# differs from its source's first keeps its own name.
find_program(_dpkg_query dpkg-query)
if(_dpkg_query)
    set(_packages)
    foreach(_file IN LISTS _libraries KESTRANE_PORTABLE_PLUGINS KESTRANE_PORTABLE_TRANSLATIONS)
        file(REAL_PATH "${_file}" _real)
        # Debian 12 lists some libraries under /lib, some under /usr/lib.
        string(REGEX REPLACE "^/usr/lib/" "/lib/" _other "${_real}")
        if(_other STREQUAL _real)
            string(REGEX REPLACE "^/lib/" "/usr/lib/" _other "${_real}")
        endif()
        execute_process(COMMAND "${_dpkg_query}" -S "${_real}" OUTPUT_VARIABLE _owner
                        RESULT_VARIABLE _status ERROR_QUIET)
        if(NOT _status EQUAL 0)
            execute_process(COMMAND "${_dpkg_query}" -S "${_other}" OUTPUT_VARIABLE _owner
                            RESULT_VARIABLE _status ERROR_QUIET)
        endif()
        if(NOT _status EQUAL 0)
            message(FATAL_ERROR "no Debian package holds ${_real}: its licence is not known")
        endif()
        string(REGEX REPLACE "[:,].*" "" _owner "${_owner}")
        list(APPEND _packages "${_owner}")
    endforeach()
    list(REMOVE_DUPLICATES _packages)
    list(SORT _packages)
    file(MAKE_DIRECTORY "${_folder}/licenses")
    foreach(_package IN LISTS _packages)
        execute_process(COMMAND "${_dpkg_query}" -W "-f=\${source:Package}" "${_package}"
                        OUTPUT_VARIABLE _source COMMAND_ERROR_IS_FATAL ANY)
        set(_copyright "/usr/share/doc/${_package}/copyright")
        set(_licence "${_folder}/licenses/${_source}.txt")
        if(EXISTS "${_licence}")
            file(SHA256 "${_licence}" _kept)
            file(SHA256 "${_copyright}" _new)
            if(_kept STREQUAL _new)
                continue()
            endif()
            set(_licence "${_folder}/licenses/${_package}.txt")
        endif()
        file(COPY_FILE "${_copyright}" "${_licence}")
        file(CHMOD "${_licence}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endforeach()
else()
    message(WARNING "no dpkg-query: the portable folder has no licences of its libraries")
endif()
