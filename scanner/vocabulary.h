// The template language's words and the unit's fixed text that more than one part of the
// system needs: the generator reads templates and writes units with them, the checker looks
// for them, and the tests, fuzz targets and benchmark tools name them. A literal that only one
// builder writes stays beside the code that writes it.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace qvr {

// The attributes the generator reads, by the tags that have them.
inline constexpr std::string_view kClassAttribute = "CLASS";
inline constexpr std::string_view kUsesAttribute = "USES";
inline constexpr std::string_view kPropertiesAttribute = "PROPERTIES";
inline constexpr std::string_view kNameAttribute = "NAME";
inline constexpr std::string_view kFileAttribute = "FILE";
inline constexpr std::string_view kParametersAttribute = "PARAMETERS";
inline constexpr std::string_view kParamsAttribute = "PARAMS";
inline constexpr std::string_view kReturnAttribute = "RETURN";

inline constexpr std::array<std::string_view, 3> kComponentAttributes = {
    kClassAttribute, kUsesAttribute, kPropertiesAttribute};
inline constexpr std::array<std::string_view, 3> kWebComponentAttributes = {
    kNameAttribute, kClassAttribute, kFileAttribute};
// What an EVENT tag and a METHOD element declare alike: a name, parameters and a result.
inline constexpr std::array<std::string_view, 4> kSignatureAttributes = {
    kNameAttribute, kParametersAttribute, kParamsAttribute, kReturnAttribute};

// A tag of the language. Its name is upper case, as the generator's markers find it; its
// marker "<" + name begins an opening tag (a prefix: "<VARIANT" is a VAR); an element ends at
// its closing tag "</" + name + ">", a self-closing tag at the next "/>".
struct TagWords {
  std::string_view name;
  std::string_view marker;
  std::string_view closing;  // empty for a self-closing tag
  std::span<const std::string_view> attributes;
};

inline constexpr TagWords kComponentTag = {"COMPONENT", "<COMPONENT", "</COMPONENT>",
                                           kComponentAttributes};
inline constexpr TagWords kWebComponentTag = {
    "WEBCOMPONENT", "<WEBCOMPONENT", {}, kWebComponentAttributes};
inline constexpr TagWords kEventTag = {"EVENT", "<EVENT", {}, kSignatureAttributes};
inline constexpr TagWords kMethodTag = {"METHOD", "<METHOD", "</METHOD>", kSignatureAttributes};
inline constexpr TagWords kVarTag = {"VAR", "<VAR", "</VAR>", {}};
inline constexpr TagWords kTypeTag = {"TYPE", "<TYPE", "</TYPE>", {}};
inline constexpr TagWords kConstTag = {"CONST", "<CONST", "</CONST>", {}};

inline constexpr std::array<TagWords, 7> kTags = {
    kComponentTag, kWebComponentTag, kEventTag, kMethodTag, kVarTag, kTypeTag, kConstTag};

// What ends a self-closing tag.
inline constexpr std::string_view kEmptyTagEnd = "/>";

// The code-block markers; blocks do not nest, so inside a block "<%" is text, in markup "%>".
inline constexpr std::string_view kCodeBlockOpen = "<%";
inline constexpr std::string_view kCodeBlockClose = "%>";

namespace vocabulary {
constexpr bool MadeOfItsName(const TagWords& t) {
  const std::size_t n = t.name.size();
  return t.marker.size() == n + 1 && t.marker[0] == '<' && t.marker.substr(1) == t.name &&
         (t.closing.empty() || (t.closing.size() == n + 3 && t.closing.starts_with("</") &&
                                t.closing.substr(2, n) == t.name && t.closing.ends_with('>')));
}
}  // namespace vocabulary
static_assert([] {
  for (const TagWords& t : kTags) {
    if (!vocabulary::MadeOfItsName(t)) return false;
  }
  return true;
}());

// The unit of a template: its name is "QVR_WC" + the template's base name, its file that name
// + ".pas" beside the template, written first to a temporary file whose name begins with
// kTemporaryUnitPrefix. Its first line is "unit " + its name + " ;", its last "end.".
inline constexpr std::string_view kUnitPrefix = "QVR_WC";
inline constexpr std::string_view kUnitExtension = ".pas";
inline constexpr std::string_view kTemporaryUnitPrefix = ".QVR_WC-tmp-";
static_assert(kTemporaryUnitPrefix.substr(1, kUnitPrefix.size()) == kUnitPrefix);
inline constexpr std::string_view kUnitHeadingStart = "unit ";
inline constexpr std::string_view kUnitHeadingEnd = " ;";
inline constexpr std::string_view kUnitLastLine = "end.";

// The units every uses clause names before the sub-components' own.
inline constexpr std::array<std::string_view, 2> kFixedUnits = {"classes", "QVRBase"};

// The class of the implicit main component, which the text outside the components makes.
inline constexpr std::string_view kMainClass = "_QVRMain";

// The methods the generator declares in every class.
inline constexpr std::string_view kConstructorName = "create";
inline constexpr std::string_view kDestructorName = "destroy";
inline constexpr std::string_view kExecuteName = "Execute";
inline constexpr std::array<std::string_view, 3> kGeneratedMethods = {
    kConstructorName, kDestructorName, kExecuteName};

// The letters put before a written name: "f" + name is a property's, an event's or a
// sub-component's storage field, "T" + name an event's type.
inline constexpr std::string_view kFieldPrefix = "f";
inline constexpr std::string_view kEventTypePrefix = "T";

// The life-cycle methods the base class declares virtual (upper case; a METHOD of one of these
// names in any case overrides it).
inline constexpr std::array<std::string_view, 7> kLifeCycleNames = {
    "ONCREATE", "ONDESTROY", "ONEXECUTE", "ONSTART", "ONSTOP", "ONPAUSE", "ONRESUME"};

}  // namespace qvr
