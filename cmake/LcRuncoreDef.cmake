# Writes the module-definition file of runcore.dll from its compiled objects:
# every C function it defines with the stdcall convention (the run-time's
# exports), under its decorated name, with the ordinal that ORDINALS gives
# it when it has one. The DLL exports the names without their decoration
# (--kill-at); the import library keeps it, since importers call by it.
#
#   cmake -DNM=nm -DOBJECTS="a.obj|b.obj" -DORDINALS=ordinals.txt -DOUTPUT=runcore.def -P LcRuncoreDef.cmake
cmake_minimum_required(VERSION 3.20)
string(REPLACE "|" ";" objects "${OBJECTS}")
execute_process(COMMAND ${NM} --defined-only --extern-only ${objects}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on the run-time's objects")
endif()

file(STRINGS ${ORDINALS} ordinal_lines REGEX "^[A-Za-z_][A-Za-z0-9_]* [0-9]+$")
foreach(line ${ordinal_lines})
  string(REPLACE " " ";" pair "${line}")
  list(GET pair 0 name)
  list(GET pair 1 ordinal)
  set(ordinal_of_${name} ${ordinal})
endforeach()

string(REGEX MATCHALL "[0-9a-f]+ T _[A-Za-z][A-Za-z0-9_]*@[0-9]+" functions "${symbols}")
list(SORT functions)
set(text "; Written by the build from runcore's objects; do not edit.\nLIBRARY runcore.dll\nEXPORTS\n")
set(named "")
foreach(entry ${functions})
  string(REGEX REPLACE "^[0-9a-f]+ T _" "" decorated "${entry}")
  string(REGEX REPLACE "@[0-9]+$" "" name "${decorated}")
  if(name IN_LIST named)
    continue()
  endif()
  list(APPEND named ${name})
  if(DEFINED ordinal_of_${name})
    string(APPEND text "  ${decorated} @${ordinal_of_${name}}\n")
  else()
    string(APPEND text "  ${decorated}\n")
  endif()
endforeach()
foreach(line ${ordinal_lines})
  string(REGEX REPLACE " .*" "" name "${line}")
  if(NOT name IN_LIST named)
    message(FATAL_ERROR "runcore defines no export ${name}, which ${ORDINALS} names")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${text}")
