# Whole-program runs of kart-sim that belong to no single test folder.
if(TARGET kart-sim)
  # Seven races cover Retry, Next and Home twice each and one run ended from the pause screen.
  add_test(NAME kart-sim.soak COMMAND kart-sim soak --races 7)
  set_tests_properties(kart-sim.soak PROPERTIES PASS_REGULAR_EXPRESSION "\"races\":7,.*\"failure\":null")
endif()
