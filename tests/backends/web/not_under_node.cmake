# Unit tests the WebAssembly build leaves out under node, by what they need that it lacks.
# (Copied to the build folder as CTestCustom.cmake, which ctest reads.) Each still runs natively.
set(CTEST_CUSTOM_TESTS_IGNORE
  # They read their own standard error through GoogleTest's capture, which redirects file
  # descriptor 2; under node's file system emscripten's stderr does not follow the redirection.
  AnimatorTest.EveryComponentWithTheOperationIsCalledAndMissingOnesAreReportedOnce
  AnimatorTest.WithoutAControllerCallsAreReportedAndAnswerNothing
  AnimatorTest.AKeptParameterFindsItsIndexAgainInANewGraphAndReportsLikeAName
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
  ProgressStoreTest.UnusableValueIsReportedWithFileKeyAndWhatIsDone
  SessionTest.ScriptWhoseActionsDidNotAllRunFailsTheRun
  SessionTest.ProgressThatCannotBeWrittenFailsTheRun
  GameHandlerTest.NegativeSavedLevelIndexPlaysTheFirstLevelAndIsReported
  # Threads: the browser build has none (the browser's sound calls the mixer on the page's own
  # thread).
  MixerThreads.GameThreadCallsAreSafeDuringRender
  # (the store's background writer; the game saves on each write there)
  ProgressStoreTest.BackgroundSavesAreOnDiskAfterFlushAndWhenTheStoreEnds
  ProgressStoreTest.FailedBackgroundSaveIsReportedByFlushAndRetried
  # fork(): the crash test kills a writing child process; the full-disk test writes from one.
  ProgressStoreTest.WriteRefusedByTheDiskFailsTheFlushAndKeepsTheLastGoodFile
  "Timings/ProgressStoreCrashTest.KilledWriterLosesNothingOutsideTheWindowAndNeverLeavesDamage/OnEachWrite  # GetParam() = 12-byte object <00-00 00-00 C8-00 00-00 A0-0F 00-00>"
  "Timings/ProgressStoreCrashTest.KilledWriterLosesNothingOutsideTheWindowAndNeverLeavesDamage/InBackground  # GetParam() = 12-byte object <01-00 00-00 3C-00 00-00 F0-49 02-00>"
  # Changing the working folder: emscripten's chdir does not move node's relative paths.
  DocumentedExamplesTest.TheReadmeCommandLinesRun
)
