# cmake -DOBJDUMP=... -DNAMED=a.o -DNUMBERED=b.o -P compare_objects.cmake
#
# The two forms of tests/named/forms.cpp must be the same instructions,
# function for function, with the same relocations (the same intrinsics
# called). Only the objects' own file names may differ.
foreach(form NAMED NUMBERED)
  execute_process(COMMAND ${OBJDUMP} -dr --no-show-raw-insn ${${form}}
    OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} failed on ${${form}}")
  endif()
  string(REPLACE "${${form}}" "OBJECT" text "${text}")
  set(${form}_text "${text}")
endforeach()
if(NOT NAMED_text MATCHES "<form_set_mode>:" OR NOT NAMED_text MATCHES "intr45")
  message(FATAL_ERROR "no code of forms.cpp in ${NAMED}:\n${NAMED_text}")
endif()
if(NOT NAMED_text STREQUAL NUMBERED_text)
  get_filename_component(dir ${NAMED} DIRECTORY)
  file(WRITE ${dir}/named.s "${NAMED_text}")
  file(WRITE ${dir}/numbered.s "${NUMBERED_text}")
  execute_process(COMMAND diff -u ${dir}/numbered.s ${dir}/named.s OUTPUT_VARIABLE difference)
  message(FATAL_ERROR "the named form compiles to other instructions:\n${difference}")
endif()
string(REGEX MATCHALL "<form_[a-z_0-9]+>:" functions "${NAMED_text}")
list(LENGTH functions count)
message(STATUS "${count} functions, the same instructions in both forms")
