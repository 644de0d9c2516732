# Checks the tables of every Windows module in MODULES (files, comma-separated):
# exactly the two entry points exported under their plain names, nothing
# imported but system DLLs, the property list as resource "PIPL" 16000 in US
# English (0x409), and no dynamic initialiser but the static C++ runtime's own
# (those in RUNTIME_LIB).
string(REPLACE "," ";" modules "${MODULES}")

function(initialisers file out)
    execute_process(COMMAND ${NM} ${file} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc ERROR_QUIET)
    string(REGEX MATCHALL "[ \t][tT] _GLOBAL__sub_I_[^\n]+" found "${symbols}")
    list(TRANSFORM found REPLACE "^[ \t][tT] " "")
    set(${out} "${found}" PARENT_SCOPE)
endfunction()
initialisers(${RUNTIME_LIB} runtime_initialisers)

foreach(module IN LISTS modules)
    execute_process(COMMAND ${OBJDUMP} -p ${module} OUTPUT_VARIABLE tables RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "objdump failed on ${module}")
    endif()

    # Export names follow the "[Ordinal/Name Pointer] Table" heading as "[   n] Name".
    string(FIND "${tables}" "[Ordinal/Name Pointer] Table" at)
    set(exports "")
    if(at GREATER -1)
        string(SUBSTRING "${tables}" ${at} -1 names)
        string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] [^\n]+" lines "${names}")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^\n\t\\[ *[0-9]+\\] " "" name "${line}")
            list(APPEND exports ${name})
        endforeach()
    endif()
    list(SORT exports)
    if(NOT exports STREQUAL "EffectMain;PluginDataEntryFunction")
        message(FATAL_ERROR "${module} exports: ${exports}")
    endif()

    string(REGEX MATCHALL "DLL Name: [^\n]+" dlls "${tables}")
    list(TRANSFORM dlls REPLACE "DLL Name: " "")
    foreach(dll IN LISTS dlls)
        string(TOLOWER "${dll}" lower)
        set(system "kernel32|user32|advapi32|ntdll|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+")
        if(NOT lower MATCHES "^(${system})\\.dll$")
            message(FATAL_ERROR "${module} imports ${dll}, which is not a system DLL")
        endif()
    endforeach()

    # Type, name and language entries each follow their table's heading line.
    set(next "[^\n]*\n[^\n]*\n[^\n]*")
    set(pipl "Entry: name: [^\n]*: PIPL,${next}Entry: ID: 0x003e80,${next}Entry: ID: 0x000409,")
    if(NOT tables MATCHES "${pipl}")
        message(FATAL_ERROR "${module} has no resource PIPL 16000 in language 0x409")
    endif()

    initialisers(${module} found)
    list(REMOVE_ITEM found ${runtime_initialisers})
    if(found)
        message(FATAL_ERROR "${module} has a dynamic initialiser: ${found}")
    endif()
    message(STATUS "${module}: exports ${exports}; imports ${dlls}")
endforeach()
