# Whole-program runs of kart-sim that belong to no single test folder.
if(TARGET kart-sim)
  # Seven races cover Retry, Next and Home twice each and one run ended from the pause screen.
  add_test(NAME kart-sim.soak COMMAND kart-sim soak --races 7)
  set_tests_properties(kart-sim.soak PROPERTIES PASS_REGULAR_EXPRESSION "\"races\":7,.*\"failure\":null")
endif()

# Scripted player runs: holding brake over the line behind the start wins nothing, ending within
# the first minute leaves unpaid, a bad script is refused with its file, path and value.
if(TARGET kart-sim)
  set(scripts ${CMAKE_CURRENT_SOURCE_DIR}/race/scripts)
  add_test(NAME kart-sim.inputs.brake COMMAND kart-sim race --level 1 --max-seconds 20
           --inputs ${scripts}/brake_from_the_start.json)
  set_tests_properties(kart-sim.inputs.brake PROPERTIES
    PASS_REGULAR_EXPRESSION "\"result\":\"timeout\".*\"coinsAfter\":0,")
  add_test(NAME kart-sim.inputs.end COMMAND kart-sim race --level 2 --inputs ${scripts}/pause_and_end.json)
  set_tests_properties(kart-sim.inputs.end PROPERTIES
    PASS_REGULAR_EXPRESSION "\"result\":\"left\".*\"coinsBefore\":0,\"coinsAfter\":0,")
  foreach(bad press steer)
    add_test(NAME kart-sim.inputs.bad_${bad}
      COMMAND sh -c "out=$($<TARGET_FILE:kart-sim> race --inputs \"$1\" 2>&1 >/dev/null); test $? -eq 2 && printf '%s\\n' \"$out\"" sh
              ${scripts}/bad_${bad}.json)
  endforeach()
  set_tests_properties(kart-sim.inputs.bad_press PROPERTIES
    PASS_REGULAR_EXPRESSION "bad_press.json: script\\[1\\]\\.press: unknown button \"jump\"")
  set_tests_properties(kart-sim.inputs.bad_steer PROPERTIES
    PASS_REGULAR_EXPRESSION "bad_steer.json: script\\[0\\]\\.steer: must lie within -1\\.\\.1, got 2")
  # The bench reports every kart, by its rival's name.
  add_test(NAME kart-sim.bench.per-kart COMMAND kart-sim bench --karts 3 --seconds 3 --level 2)
  set_tests_properties(kart-sim.bench.per-kart PROPERTIES
    PASS_REGULAR_EXPRESSION "\"perKart\":\\[\\{\"name\":\"Bamboo\",\"finishTime\":null,\"respawns\":0,\"reversals\":0,\"driftFraction\":")
  # A headless race plays no sound, so it synthesizes none.
  add_test(NAME kart-sim.bench.no-sound COMMAND kart-sim bench --karts 2 --seconds 1)
  set_tests_properties(kart-sim.bench.no-sound PROPERTIES PASS_REGULAR_EXPRESSION "\"soundsMade\":0[,}]")
endif()

# The same seed, the same race: both runs print the same pose digest.
if(TARGET kart-sim)
  add_test(NAME kart-sim.race_digest
    COMMAND sh -c "a=$($<TARGET_FILE:kart-sim> race --level 3 --seed 7 | grep -o '\"poseDigest\":\"[0-9a-f]\\{16\\}\"') && b=$($<TARGET_FILE:kart-sim> race --level 3 --seed 7 | grep -o '\"poseDigest\":\"[0-9a-f]\\{16\\}\"') && test -n \"$a\" && test \"$a\" = \"$b\" && echo \"same $a\"")
  set_tests_properties(kart-sim.race_digest PROPERTIES PASS_REGULAR_EXPRESSION "^same \"poseDigest\"")
endif()

# The race modes headless: the day's challenge from the date alone (and a date that is not one
# refused), a whole cup with its trophy, and a time trial raced twice on one save, the second run
# against the first one's ghost.
if(TARGET kart-sim)
  add_test(NAME kart-sim.challenge COMMAND kart-sim challenge --date 2027-01-04)
  set_tests_properties(kart-sim.challenge PROPERTIES PASS_REGULAR_EXPRESSION
    "^\\{\"date\":\"2027-01-04\",\"level\":7,\"track\":\"[^\"]+\",\"vehicle\":6,\"vehicleName\":\"Rocket\",\"goal\":\"win\",\"seconds\":null,\"reward\":1700\\}")
  add_test(NAME kart-sim.challenge.bad_date
    COMMAND sh -c "out=$($<TARGET_FILE:kart-sim> challenge --date 2027-02-29 2>&1 >/dev/null); test $? -eq 2 && printf '%s\\n' \"$out\"")
  set_tests_properties(kart-sim.challenge.bad_date PROPERTIES PASS_REGULAR_EXPRESSION
    "--date must be a day from 2000-01-01 on, written YYYY-MM-DD, got \"2027-02-29\"")
  add_test(NAME kart-sim.cup COMMAND kart-sim cup 1)
  set_tests_properties(kart-sim.cup PROPERTIES PASS_REGULAR_EXPRESSION
    "\"standings\":\\[\\{\"kart\":\"[^\"]+\",\"player\":(true|false),\"points\":[0-9]+,\"places\":\\[[0-9]+,[0-9]+,[0-9]+\\]\\}.*\"trophy\":\"(none|bronze|silver|gold)\"")
  add_test(NAME kart-sim.time_trial
    COMMAND sh -c "d=$(mktemp -d) && $<TARGET_FILE:kart-sim> race --time-trial --level 2 --data-dir \"$d\" >/dev/null && $<TARGET_FILE:kart-sim> race --time-trial --level 2 --thumb 0.25 --data-dir \"$d\"; rc=$?; rm -rf \"$d\"; exit $rc")
  set_tests_properties(kart-sim.time_trial PROPERTIES PASS_REGULAR_EXPRESSION
    "\"coinsAfter\":0,.*\"ghost\":\\{\"bestBefore\":[0-9.]+,\"time\":[0-9.]+,\"gapAtFinish\":-?[0-9.]+,\"replaced\":(true|false)\\}")
endif()
