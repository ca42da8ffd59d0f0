# Every sample scenario runs through kart-sim. A sample with figures in
# kart/scenarios/expected/NAME.json must reach them (CheckScenario.cmake says how they are
# written); the driving-feel samples are held to their goals by DrivingFeelTest.cpp, for every
# vehicle, and here only have to finish with a summary. Bad files must fail with status 2 and a
# "FILE: path.to.key: what is wrong" line on stderr.
if(TARGET kart-sim)
  file(GLOB KART_SCENARIOS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/scenarios/*.json)
  foreach(scenario ${KART_SCENARIOS})
    get_filename_component(name ${scenario} NAME_WE)
    set(expected_summary ${CMAKE_CURRENT_SOURCE_DIR}/kart/scenarios/expected/${name}.json)
    if(EXISTS ${expected_summary})
      add_test(NAME kart-sim.scenario.${name}
        COMMAND ${CMAKE_COMMAND} -DKART_SIM=$<TARGET_FILE:kart-sim> -DSCENARIO=${scenario}
                -DEXPECTED=${expected_summary} -P ${CMAKE_CURRENT_SOURCE_DIR}/kart/CheckScenario.cmake)
    else()
      add_test(NAME kart-sim.scenario.${name} COMMAND kart-sim scenario ${scenario})
      set_tests_properties(kart-sim.scenario.${name} PROPERTIES PASS_REGULAR_EXPRESSION "\"summary\"")
    endif()
  endforeach()

  file(GLOB KART_BAD_SCENARIOS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/kart/scenarios/bad_*.json)
  foreach(scenario ${KART_BAD_SCENARIOS})
    get_filename_component(name ${scenario} NAME_WE)
    # JSON has no comments, so the expected stderr (a regular expression) sits in NAME.expect.
    file(READ ${CMAKE_CURRENT_SOURCE_DIR}/kart/scenarios/${name}.expect expected)
    string(STRIP "${expected}" expected)
    add_test(NAME kart-sim.error.${name}
      COMMAND sh -c "out=$($<TARGET_FILE:kart-sim> scenario \"$1\" 2>&1 >/dev/null); test $? -eq 2 && printf '%s\\n' \"$out\"" sh ${scenario})
    set_tests_properties(kart-sim.error.${name} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
  endforeach()
endif()

# Same file and seed, same trace.
if(TARGET kart-sim)
  add_test(NAME kart-sim.deterministic
    COMMAND sh -c "a=$($<TARGET_FILE:kart-sim> scenario \"$1\") && b=$($<TARGET_FILE:kart-sim> scenario \"$1\") && test \"$a\" = \"$b\" && echo same" sh
            ${PROJECT_SOURCE_DIR}/content/scenarios/drift_auto.json)
  set_tests_properties(kart-sim.deterministic PROPERTIES PASS_REGULAR_EXPRESSION "^same")
endif()

# Every kind of world box in one run: the pad boosts once, the hazard spins the kart out once.
if(TARGET kart-sim)
  add_test(NAME kart-sim.world_features
    COMMAND kart-sim scenario ${CMAKE_CURRENT_SOURCE_DIR}/kart/scenarios/world_features.json)
  set_tests_properties(kart-sim.world_features PROPERTIES PASS_REGULAR_EXPRESSION
    "\"summary\".*\"boostStartEvent\":1,.*\"spinOutEvent\":1}.*\"maxGroundFriction\":0.8,\"boostReserve\":0.0,\"spinningOut\":false,\"accelInput\":0.0")
endif()
