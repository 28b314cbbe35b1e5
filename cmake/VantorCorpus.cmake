# The real-value corpus that tests and benchmarks replay is kept compressed in the repository and
# unpacked into the build tree at configure time; VANTOR_CORPUS_FILE names the unpacked file.
set(vantor_corpus_archive ${CMAKE_SOURCE_DIR}/tests/data/real-values.tar.xz)
set(vantor_corpus_dir ${CMAKE_BINARY_DIR}/data)
set(VANTOR_CORPUS_FILE ${vantor_corpus_dir}/real-values.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vantor_corpus_archive})
if(NOT EXISTS ${VANTOR_CORPUS_FILE} OR ${vantor_corpus_archive} IS_NEWER_THAN ${VANTOR_CORPUS_FILE})
    file(ARCHIVE_EXTRACT INPUT ${vantor_corpus_archive} DESTINATION ${vantor_corpus_dir})
    # The archive keeps the file's own time; touch it so that the check above sees it as fresh.
    file(TOUCH ${VANTOR_CORPUS_FILE})
endif()
