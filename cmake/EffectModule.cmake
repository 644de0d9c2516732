# vm_add_effect_module(NAME SOURCES...)
#   NAME_effect: the effect's own code as an object library, for the module and
#                for tests that call its functions directly;
#   NAME:        the loadable module, the shell plus the effect, exporting only
#                EffectMain and PluginDataEntryFunction.
function(vm_add_effect_module name)
    add_library(${name}_effect OBJECT ${ARGN})
    set_target_properties(${name}_effect PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_libraries(${name}_effect PUBLIC vm_shell_api vm_sdk PRIVATE vm_module_flags)
    target_include_directories(${name}_effect PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

    add_library(${name} MODULE)
    target_link_libraries(${name} PRIVATE vm_shell ${name}_effect vm_sdk vm_module_flags)
    set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/modules)
    if(NOT WIN32)
        target_link_options(${name} PRIVATE
            "-Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/module.map")
        if(NOT VM_SANITIZE)
            # The sanitizers' runtime comes with the program that loads the module.
            target_link_options(${name} PRIVATE "-Wl,--no-undefined")
        endif()
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/module.map)
    endif()
    set_property(GLOBAL APPEND PROPERTY VM_MODULES ${name})
endfunction()
