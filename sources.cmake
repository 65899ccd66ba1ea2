# The generator's library: one file pair a module, in pipeline order. Read by the main build
# and by the fuzz build (fuzz/CMakeLists.txt), so the two cannot drift apart.
set(QVR_SOURCES
  scanner/search.cpp
  scanner/strings.cpp
  scanner/linebreaks.cpp
  scanner/tagscanner.cpp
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
  generator/component.cpp
  generator/classdeclaration.cpp
  generator/classimplementation.cpp
  generator/unit.cpp
  driver/unitpath.cpp
  driver/files.cpp
)
