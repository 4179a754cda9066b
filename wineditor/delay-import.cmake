# Makes a delay-import library from a MinGW import library: the program
# linked with it loads the DLL when it first calls one of its functions,
# not at start. Every function of the import library is listed, so that
# whatever the program calls from that DLL is covered.
#
#   cmake -DNM=... -DDLLTOOL=... -DIMPORT_LIBRARY=libshell32.a -DDLL=shell32.dll
#         -DOUTPUT=libshell32-delay.a -P delay-import.cmake
execute_process(COMMAND ${NM} ${IMPORT_LIBRARY}
    OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[ \t]I __imp_[A-Za-z0-9_@]+" imports "${symbols}")
set(names "")
foreach(import IN LISTS imports)
    string(REGEX REPLACE "^[ \t]I __imp_" "" name "${import}")
    list(APPEND names "${name}")
endforeach()
list(REMOVE_DUPLICATES names)
list(LENGTH names count)
if(count EQUAL 0)
    message(FATAL_ERROR "no functions found in ${IMPORT_LIBRARY}")
endif()
list(JOIN names "\n" exports)
file(WRITE ${OUTPUT}.def "LIBRARY ${DLL}\nEXPORTS\n${exports}\n")
execute_process(COMMAND ${DLLTOOL} --input-def ${OUTPUT}.def --output-delaylib ${OUTPUT}
    COMMAND_ERROR_IS_FATAL ANY)
