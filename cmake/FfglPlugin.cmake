# add_ffgl_plugin(<target> <output name> SOURCES ... LIBRARIES ...): a plugin library as hosts load it:
# <name>.so on Linux, <name>.dll on Windows, <name>.bundle on macOS, exporting exactly plugMain and
# SetLogCallback. The sources carry the plugin's registration record and factory; the FFGL layer's
# entry objects (ffgl_entry) supply the exported functions.
function(add_ffgl_plugin target output_name)
    # Found beside this file, so the function works from any directory (variables set at include time
    # would only be seen in the including directory).
    set(FFGL_EXPORTS_MAP "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/exports.map")
    set(FFGL_EXPORTS_DEF "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/exports.def")
    set(FFGL_EXPORTS_LIST "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/exports.exp")
    set(FFGL_INFO_PLIST "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Info.plist.in")
    cmake_parse_arguments(ARG "" "BUNDLE_ID" "SOURCES;LIBRARIES" ${ARGN})
    if(APPLE)
        add_library(${target} MODULE ${ARG_SOURCES})
        set_target_properties(${target} PROPERTIES
            BUNDLE TRUE
            BUNDLE_EXTENSION bundle
            MACOSX_BUNDLE_BUNDLE_NAME "${output_name}"
            MACOSX_BUNDLE_GUI_IDENTIFIER "${ARG_BUNDLE_ID}"
            MACOSX_BUNDLE_INFO_PLIST "${FFGL_INFO_PLIST}")
        # The architectures and the minimum macOS come from the top-level CMakeLists.txt, which must
        # set them for every library linked in here, not for this target alone. Nothing links the
        # OpenGL framework: the loader opens it at run time, so the plugin imports only libSystem.
        target_link_options(${target} PRIVATE "-Wl,-exported_symbols_list,${FFGL_EXPORTS_LIST}" -Wl,-dead_strip)
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${FFGL_EXPORTS_LIST}")
    else()
        add_library(${target} SHARED ${ARG_SOURCES})
    endif()
    set_target_properties(${target} PROPERTIES OUTPUT_NAME "${output_name}" PREFIX "")
    # Linked directly, an object library adds its objects to the plugin itself.
    target_link_libraries(${target} PRIVATE ffgl_entry ${ARG_LIBRARIES})
    if(WIN32)
        # The .def names the exports, undecorated. -static links the compiler's runtime (libstdc++,
        # libgcc, winpthread) into the DLL, so it imports only system DLLs and travels alone.
        target_sources(${target} PRIVATE "${FFGL_EXPORTS_DEF}")
        target_link_options(${target} PRIVATE -static)
    elseif(NOT APPLE)
        target_link_options(${target} PRIVATE "-Wl,--version-script=${FFGL_EXPORTS_MAP}" -Wl,--no-undefined)
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${FFGL_EXPORTS_MAP}")
    endif()
    vexlo_warnings(${target})
endfunction()
