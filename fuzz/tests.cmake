# A short run of every target with fixed seeds, after a replay of every input that ever
# failed (crashes/<target>/), under each system code page. A fault or an input that runs
# over a second fails the entry.
foreach(run "1252;en_US" "932;ja_JP" "936;zh_CN" "949;ko_KR" "950;zh_TW")
  list(GET run 0 cp)
  list(GET run 1 locale)
  add_wine_test(fuzz_${cp} fuzzer LANG ${locale}.UTF-8 TIMEOUT 150)
  get_test_property(fuzz_${cp} ENVIRONMENT env)
  set_tests_properties(fuzz_${cp} PROPERTIES
    ENVIRONMENT "${env};WIZ_FUZZ_ARGS=--inputs 400 --seed 28 --replay ${CMAKE_CURRENT_LIST_DIR}/crashes --seeds ${CMAKE_CURRENT_LIST_DIR}/seeds")
endforeach()

# The fuzzer's machinery against the real system: guarded blocks, frees and their
# quarantine, and the files it serves from memory for long runs step by step against a
# real file.
add_wine_test(fuzz_selfcheck fuzzer LANG en_US.UTF-8 TIMEOUT 60)
get_test_property(fuzz_selfcheck ENVIRONMENT env)
set_tests_properties(fuzz_selfcheck PROPERTIES ENVIRONMENT "${env};WIZ_FUZZ_ARGS=--self-check")
