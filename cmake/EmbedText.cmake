# embed_text(<target> <symbol> <namespace> <file>): compiles the text of <file> into <target> as
#   namespace <namespace> { extern const char <symbol>[] = "..."; }
# regenerated whenever the file changes, so shaders stay readable .glsl files in the tree.
set(EMBED_TEXT_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedTextScript.cmake")

function(embed_text target symbol namespace file)
    get_filename_component(abs "${file}" ABSOLUTE)
    set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
    add_custom_command(
        OUTPUT "${out}"
        COMMAND "${CMAKE_COMMAND}" -DIN=${abs} -DOUT=${out} -DSYMBOL=${symbol} -DNAMESPACE=${namespace}
                -P "${EMBED_TEXT_SCRIPT}"
        DEPENDS "${abs}" "${EMBED_TEXT_SCRIPT}"
        COMMENT "Embedding ${file}"
        VERBATIM)
    target_sources(${target} PRIVATE "${out}")
endfunction()
