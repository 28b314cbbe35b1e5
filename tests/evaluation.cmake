# Evaluation reads the local clock: run its tables once more in a zone west of UTC.
if(TARGET tst_evaluation)
    add_test(NAME tst_evaluation_new_york COMMAND tst_evaluation)
    set_tests_properties(tst_evaluation_new_york PROPERTIES
        TIMEOUT 600
        ENVIRONMENT "TZ=America/New_York;LC_ALL=C.UTF-8;LANGUAGE=")
endif()
