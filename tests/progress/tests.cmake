add_wine_test(progress test_progress)
# What the window shows of each step, at the larger display settings (the run above is at 96 DPI).
foreach(dpi 144 192)
  add_wine_test(progress_dpi${dpi} test_progress DPI ${dpi} FILTER "ProgressSequence.EachStepIsOnScreenBeforeItRuns:ProgressSequence.NoticesTheWorkerAtTheFirstPollAndShowsEachStep")
endforeach()
