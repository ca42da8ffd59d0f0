# Whole-program runs of kart-sim that belong to no single test folder.
if(TARGET kart-sim)
  # Seven races cover Retry, Next and Home twice each and one run ended from the pause screen.
  add_test(NAME kart-sim.soak COMMAND kart-sim soak --races 7)
  set_tests_properties(kart-sim.soak PROPERTIES PASS_REGULAR_EXPRESSION "\"races\":7,.*\"failure\":null")
endif()

# The same seed, the same race: both runs print the same pose digest.
if(TARGET kart-sim)
  add_test(NAME kart-sim.race_digest
    COMMAND sh -c "a=$($<TARGET_FILE:kart-sim> race --level 3 --seed 7 | grep -o '\"poseDigest\":\"[0-9a-f]\\{16\\}\"') && b=$($<TARGET_FILE:kart-sim> race --level 3 --seed 7 | grep -o '\"poseDigest\":\"[0-9a-f]\\{16\\}\"') && test -n \"$a\" && test \"$a\" = \"$b\" && echo \"same $a\"")
  set_tests_properties(kart-sim.race_digest PROPERTIES PASS_REGULAR_EXPRESSION "^same \"poseDigest\"")
endif()
