# Writes the bytes of IN as a C++ character array named SYMBOL in NAMESPACE into OUT.
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUT}.tmp"
    "// Generated from ${IN}\n"
    "namespace ${NAMESPACE} {\n"
    "extern const char ${SYMBOL}[];\n"
    "const char ${SYMBOL}[] = {\n    ${bytes}'\\0'};\n"
    "}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
