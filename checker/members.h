// The names a class declares and the ones the unit declares, each of which Pascal takes once
// (ignoring case); the entries of a component's PROPERTIES; life-cycle methods.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "checker/bodies.h"
#include "checker/findings.h"
#include "checker/model.h"

namespace qvr {

// Identifiers declared in one scope of the unit, by their upper-case spelling.
class Declarations {
 public:
  // What a name declares, told as "property Count", "sub-component Cart", "the event type
  // TOnClick of class TShop": kind, name, and the class it belongs to when it is told. Kept
  // as views, since the text is only made for a clash.
  struct Declared {
    std::string_view kind;  // "property ", "the field of event ", ...
    std::string_view name;
    std::string_view owner;  // a class name, or empty
    std::size_t offset;      // where it is written; kGenerated for what the generator declares
    std::string What() const;
  };
  static constexpr std::size_t kGenerated = static_cast<std::size_t>(-1);

  // An identifier as a letter the generator puts before a written name ("f" of a field, "T" of
  // an event type, or none) and the name, so that declaring one makes no string.
  struct Identifier {
    std::string_view prefix;
    std::string_view name;
    bool operator==(const Identifier& other) const;
  };

  // Reports a clash with an earlier declaration of identifier (unless quiet), or records
  // this one; true when it clashed.
  bool Declare(Identifier identifier, Declared declared, std::string_view scope, Findings& findings,
               bool quiet = false);

  struct FoldedHash {
    std::size_t operator()(const Identifier& identifier) const;
  };

 private:
  std::unordered_map<Identifier, Declared, FoldedHash> byName_;
};

// The class's members, its PROPERTIES entries and its life-cycle methods; the class name and
// the event types go into the unit's declarations.
void CheckComponentMembers(const TemplateModel& model, const ComponentText& component,
                           const ComponentBodies& bodies, Declarations& unit, Findings& findings);

}  // namespace qvr
