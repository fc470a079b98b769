# cmake -DINPUT=<text file> -DOUTPUT=<.cpp> -DNAME=<variable> -DHEADER=<header> -P EmbedText.cmake
# Writes a source file that defines `const char* const <NAME>` holding the text file byte for
# byte, so a default text lives once, in its file. The output changes only when the text does.
file(READ "${INPUT}" _text)
string(FIND "${_text}" ")TEXT\"" _clash)
if(NOT _clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw-string end marker )TEXT\"")
endif()
string(FIND "${_text}" "\r" _cr)
if(NOT _cr EQUAL -1)
  # A raw string literal turns CR LF into LF: the text would no longer be byte for byte.
  message(FATAL_ERROR "${INPUT} holds carriage returns")
endif()
get_filename_component(_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.new"
  "// Generated at build time from ${_name}; edit that file, not this one.\n"
  "#include \"${HEADER}\"\n\n"
  "const char* const ${NAME} = R\"TEXT(${_text})TEXT\";\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.new" "${OUTPUT}")
file(REMOVE "${OUTPUT}.new")
