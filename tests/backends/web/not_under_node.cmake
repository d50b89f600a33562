# Unit tests the WebAssembly build leaves out under node, by what they need that it lacks.
# (Copied to the build folder as CTestCustom.cmake, which ctest reads.) Each still runs natively.
set(CTEST_CUSTOM_TESTS_IGNORE
  # They read their own standard error through GoogleTest's capture, which redirects file
  # descriptor 2; under node's file system emscripten's stderr does not follow the redirection.
  AnimatorTest.EveryComponentWithTheOperationIsCalledAndMissingOnesAreReportedOnce
  AnimatorTest.WithoutAControllerCallsAreReportedAndAnswerNothing
  AudioSourceTest.PlayingADisabledSourceIsReportedOnceAndPlaysNothing
  LoaderTest.BadContentNamesFileJsonPathAndCause
  ParticleSystemTest.ADurationTooShortIsReportedAndStillEnds
  PhysicsSceneQueries.MeshCollidersTakeNoPartUnderDynamicBodiesOrWithoutTriangles
  ProgressStoreTest.DamagedFileIsKeptAsideAndThePreviousCopyIsUsed
  ProgressStoreTest.BothCopiesDamagedStartsEmptyAndKeepsBothAside
  ProgressStoreTest.FailedWriteIsReportedKeptInMemoryAndSavedByTheNextWrite
  ProgressStoreTest.InvalidKeysAreReportedAndNotStored
  ProgressStoreDefaultPathTest.WithoutXdgDataHomeOrHomeFallsBackToTheWorkingFolder
  LiveryTest.ASavedLiveryWithoutATextureIsReportedAndKeepsThePaint
  SharkTest.AnImpossibleLaunchAngleThrowsNothing
  AnalyticsTest.AFileThatCannotBeWrittenIsReportedOnceAndEventsAreKept
  # Threads: the browser build has none (the browser's sound calls the mixer on the page's own
  # thread).
  MixerThreads.GameThreadCallsAreSafeDuringRender
  # fork(): the crash test kills a writing child process.
  ProgressStoreCrashTest.KilledWriterNeverLosesAReturnedWriteOrLeavesDamage
  # Changing the working folder: emscripten's chdir does not move node's relative paths.
  DocumentedExamplesTest.TheReadmeCommandLinesRun
)
