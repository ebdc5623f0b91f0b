# cmake -DNM=<nm> -DMODULE=<module file> -P CheckExports.cmake
# The module exports exactly the entries libobs looks up, and reaches no GL function by its name:
# every GL call goes through the module's own hidden pointers, so neither OBS's global glad_*
# pointers (libobsglad.so) nor a GL library's exports can stand in for ours.
set(expected
    obs_module_free_locale
    obs_module_get_string
    obs_module_load
    obs_module_set_locale
    obs_module_set_pointer
    obs_module_unload
    obs_module_ver)

function(dynamic_symbols option out)
    execute_process(COMMAND "${NM}" -D ${option} "${MODULE}"
        OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${NM} ${option} failed on ${MODULE}")
    endif()
    string(REGEX MATCHALL "[^ \n]+\n" lines "${listing}")
    set(names)
    foreach(line IN LISTS lines)
        string(STRIP "${line}" name)
        string(REGEX REPLACE "@.*" "" name "${name}")
        list(APPEND names "${name}")
    endforeach()
    list(SORT names)
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

dynamic_symbols(--defined-only exported)
if(NOT exported STREQUAL expected)
    message(FATAL_ERROR "the module exports\n  ${exported}\ninstead of\n  ${expected}")
endif()

dynamic_symbols(--undefined-only imported)
set(by_name)
foreach(name IN LISTS imported)
    # GLX's resolver is how the module finds its GL functions, not one of them.
    if(name MATCHES "^(glad_|gl[A-Z])" AND NOT name STREQUAL "glXGetProcAddressARB")
        list(APPEND by_name "${name}")
    endif()
endforeach()
if(by_name)
    message(FATAL_ERROR "the module reaches GL by name: ${by_name}")
endif()
