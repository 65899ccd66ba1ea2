# The source lists, read by the main build and by the fuzz build (fuzz/CMakeLists.txt), so the
# two cannot drift apart. The generator's library: one file pair a module, in pipeline order.
set(QVR_SOURCES
  scanner/search.cpp
  scanner/strings.cpp
  scanner/linebreaks.cpp
  scanner/tagscanner.cpp
  scanner/texttrace.cpp
  scanner/textsink.cpp
  scanner/tagwalk.cpp
  scanner/templateindex.cpp
  sections/signature.cpp
  sections/events.cpp
  sections/properties.cpp
  sections/subcomponents.cpp
  sections/uses.cpp
  sections/typeconst.cpp
  body/codelayout.cpp
  body/translator.cpp
  body/subcomponentcalls.cpp
  body/varblock.cpp
  body/methods.cpp
  generator/classdeclaration.cpp
  generator/classimplementation.cpp
  generator/unit.cpp
  generator/unitmap.cpp
  generator/unitpath.cpp
  generator/files.cpp
  checker/positions.cpp
  checker/findings.cpp
  checker/nearmiss.cpp
  checker/pascal.cpp
  checker/model.cpp
  checker/tags.cpp
  checker/bodies.cpp
  checker/elements.cpp
  checker/attributes.cpp
  checker/members.cpp
  checker/codeblocks.cpp
  checker/varelements.cpp
  checker/typeconst.cpp
  checker/unitnames.cpp
  checker/check.cpp
  checker/fpcmessages.cpp
  checker/unitmaps.cpp
)

# The test library, linked by the tests, the fuzz targets and the micro-benchmarks: the literal
# reference models they compare the library with, and the builders as whole-text operations.
set(QVR_TESTING_SOURCES
  testing/references.cpp
  testing/builders.cpp
  testing/extractions.cpp
  testing/randommarkup.cpp
  testing/mutants.cpp
)
