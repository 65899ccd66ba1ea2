// The names a class declares and the ones the unit declares, each of which Pascal takes once
// (ignoring case); the entries of a component's PROPERTIES; life-cycle methods.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker/attributes.h"
#include "checker/bodies.h"
#include "checker/findings.h"
#include "checker/model.h"

namespace qvr {

// Identifiers declared in one scope of the unit (a class, or the unit), by their spelling
// ignoring case.
class Declarations {
 public:
  // What a name declares.
  enum class Kind : std::uint8_t {
    kClass,
    kGeneratedMethod,
    kProperty,
    kPropertyField,
    kSubcomponent,
    kSubcomponentField,
    kEvent,
    kEventField,
    kMethod,
    kEventType,
  };
  // Told as "property Count", "sub-component Cart", "the event type TOnClick of class TShop":
  // kind, name, and the class it belongs to when it is told. Kept as views, since the text is
  // only made for a clash.
  struct Declared {
    Kind kind;
    std::string_view name;
    std::string_view owner;  // a class name, or empty
    std::size_t offset;      // where it is written; kGenerated for what the generator declares
  };
  static constexpr std::size_t kGenerated = static_cast<std::size_t>(-1);

  // An identifier as a letter the generator puts before a written name ("f" of a field, "T" of
  // an event type, or none) and the name, so that declaring one makes no string.
  struct Identifier {
    std::string_view prefix;
    std::string_view name;
    bool operator==(const Identifier& other) const;
  };

  // The unit's scope; Reset makes it a class's.
  Declarations() = default;
  // A class's scope, empty: it holds the methods the generator declares in every class.
  void Reset(std::string_view className);

  // Reports a clash with an earlier declaration of identifier (unless quiet), or records
  // this one; true when it clashed.
  bool Declare(Identifier identifier, Declared declared, Findings& findings, bool quiet = false);
  // Records identifier unless it is recorded already, reporting nothing: the declaration
  // recorded first for it.
  const Declared& Remember(Identifier identifier, const Declared& declared);
  // Whether the last Remember recorded a new identifier.
  bool Fresh() const { return fresh_; }

 private:
  // The identifiers in one flat table, open addressing on the folded hash, no node per name:
  // the entries in the order declared, the slots holding an entry's number + 1 (0 for none).
  struct Entry {
    Identifier identifier;
    Declared declared;
  };
  void Clear();
  void Grow();

  std::string_view className_;
  bool unit_ = true;
  bool fresh_ = false;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> slots_;  // a power of two, at most half full
  std::vector<std::size_t> hashes_;   // of each entry, for growing
  // The identifier last looked up, as written, and its entry, one without a prefix and one
  // with: a class of many events named alike looks the same name and field up again and again.
  std::array<Identifier, 2> last_;
  std::array<std::size_t, 2> lastEntry_ = {static_cast<std::size_t>(-1),
                                           static_cast<std::size_t>(-1)};
};

// The class's members, its PROPERTIES entries and its life-cycle methods; the class name and
// the event types go into the unit's declarations. With read, what was read of the class's
// WEBCOMPONENT and EVENT tags and whole METHOD elements goes there for their own checks, each
// kind in order; at most kMostTagsRead of each, so that a class of a million events holds no
// more.
struct MemberTagsRead {
  std::vector<TagRead> subcomponents, events, methods;
};
inline constexpr std::size_t kMostTagsRead = 1024;
void CheckComponentMembers(const TemplateModel& model, const ComponentView& component,
                           Declarations& unit, Findings& findings, MemberTagsRead* read = nullptr);

}  // namespace qvr
