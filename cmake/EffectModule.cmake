# vm_add_effect_module(NAME [FOR_TESTS] SOURCES...)
#   NAME_effect: the effect's own code as an object library, for the module and
#                for tests that call its functions directly;
#   NAME:        the loadable module, the shell plus the effect, exporting only
#                EffectMain and PluginDataEntryFunction;
#   NAME_pipl:   (native builds) the module's plug-in property list, written
#                from the module into a file of the build.
# A plug-in goes into modules/ of the build, its list into resources/NAME.pipl,
# and its name into the global property VM_MODULES. A module of the tests' own
# (FOR_TESTS) goes into the current binary folder, its list beside it, and its
# name into VM_TEST_MODULES. The module's property VM_PROPERTY_LIST names
# where a native build writes its list.
# On Windows the module is NAME.aex and carries its list as its resource.
if(WIN32)
    set(VM_MODULE_SUFFIX .aex)
else()
    set(VM_MODULE_SUFFIX ${CMAKE_SHARED_MODULE_SUFFIX})
endif()

function(vm_add_effect_module name)
    cmake_parse_arguments(ARG "FOR_TESTS" "" "" ${ARGN})
    if(ARG_FOR_TESTS)
        set(module_dir ${CMAKE_CURRENT_BINARY_DIR})
        set(pipl ${CMAKE_CURRENT_BINARY_DIR}/${name}.pipl)
        set(listed VM_TEST_MODULES)
    else()
        set(module_dir ${PROJECT_BINARY_DIR}/modules)
        set(pipl ${PROJECT_BINARY_DIR}/resources/${name}.pipl)
        set(listed VM_MODULES)
    endif()

    add_library(${name}_effect OBJECT ${ARG_UNPARSED_ARGUMENTS})
    set_target_properties(${name}_effect PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(${name}_effect PUBLIC vm_shell_api vm_sdk PRIVATE vm_module_flags)
    target_include_directories(${name}_effect PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

    add_library(${name} MODULE)
    target_link_libraries(${name} PRIVATE vm_shell ${name}_effect vm_sdk vm_module_flags)
    set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${module_dir})
    if(WIN32)
        # Only the dllexport'ed entry points leave the DLL, and it needs no
        # runtime DLL of the toolchain (libstdc++, libgcc, winpthread).
        set_target_properties(${name} PROPERTIES SUFFIX ${VM_MODULE_SUFFIX})
        target_link_options(${name} PRIVATE -static -Wl,--exclude-all-symbols)
        vm_add_property_list_resource(${name} ${pipl})
    else()
        target_link_options(${name} PRIVATE
            "-Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/module.map")
        if(NOT VM_SANITIZE)
            # The sanitizers' runtime comes with the program that loads the module.
            target_link_options(${name} PRIVATE "-Wl,--no-undefined")
        endif()
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/module.map)
        vm_add_property_list_file(${name} ${pipl})
    endif()
    set_target_properties(${name} PROPERTIES VM_PROPERTY_LIST ${pipl})
    set_property(GLOBAL APPEND PROPERTY ${listed} ${name})
endfunction()

# The property list PIPL of a native build, written by loading the module.
function(vm_add_property_list_file name pipl)
    add_custom_command(OUTPUT ${pipl}
        COMMAND vm_write_pipl $<TARGET_FILE:${name}> ${pipl}
        DEPENDS vm_write_pipl ${name}
        COMMENT "Property list of ${name}" VERBATIM)
    add_custom_target(${name}_pipl DEPENDS ${pipl})
endfunction()

# The module's list as its 'PIPL' resource, taken from the native build in
# VM_HOST_BUILD_DIR, which writes it where LIST lies in this build. The copy
# runs at every build (its output never exists) but only touches the list, a
# byproduct, when the list changed, so the module relinks only then.
function(vm_add_property_list_resource name list)
    file(RELATIVE_PATH in_build ${PROJECT_BINARY_DIR} ${list})
    set(pipl ${CMAKE_CURRENT_BINARY_DIR}/${name}.pipl)
    set(fresh ${CMAKE_CURRENT_BINARY_DIR}/${name}.pipl.always)
    add_custom_command(OUTPUT ${fresh} BYPRODUCTS ${pipl}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VM_HOST_BUILD_DIR}/${in_build} ${pipl}
        DEPENDS vm_native_pipl VERBATIM)
    set_source_files_properties(${fresh} PROPERTIES SYMBOLIC TRUE)
    set(VM_PIPL_FILE ${pipl})
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/resources/PropertyList.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${pipl})
    target_sources(${name} PRIVATE ${rc} ${fresh})
endfunction()
