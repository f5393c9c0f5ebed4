# Fails, naming the files, when any tracked C++ file is not as clang-format
# would leave it.
execute_process(COMMAND ${GIT} ls-files -- *.cpp *.h WORKING_DIRECTORY ${SOURCE}
                OUTPUT_VARIABLE files OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
    message(FATAL_ERROR "git ls-files failed")
endif()
string(REPLACE "\n" ";" files "${files}")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files} WORKING_DIRECTORY ${SOURCE}
                RESULT_VARIABLE formatted ERROR_VARIABLE complaints)
if(NOT formatted EQUAL 0)
    string(REGEX MATCHALL "[^\n]*: error: code should be clang-formatted" offenders "${complaints}")
    list(REMOVE_DUPLICATES offenders)
    string(REPLACE ";" "\n" offenders "${offenders}")
    message(FATAL_ERROR "not formatted as .clang-format says (run make format):\n${offenders}")
endif()
