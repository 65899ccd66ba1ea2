/*
 * Runs one table of URIs through both PathOfUri and NameOfUri, so the rows also show where the two
 * part: a URI refused as a path still yields a name.
 */
#include "lsp/uris.h"

#include <gtest/gtest.h>

namespace qvr {
namespace {

TEST(Uris, FileUrisGiveTheirDecodedPathOthersNone) {
  struct Case {
    std::string_view uri, path, name;
  };
  // The NUL row states its length, 7, because a view made from a plain literal would stop at the
  // NUL.
  const Case cases[] = {
      {"file:///home/me/shop.tpl", "/home/me/shop.tpl", "shop.tpl"},
      {"file:///home/me/my%20shop.tpl", "/home/me/my shop.tpl", "my shop.tpl"},
      {"file:///tmp/caf%C3%A9.tpl", "/tmp/caf\xC3\xA9.tpl", "caf\xC3\xA9.tpl"},
      {"FILE://localhost/a.tpl", "/a.tpl", "a.tpl"},
      {"file:///a%2.tpl", "/a%2.tpl", "a%2.tpl"},  // no escape: kept
      {"file:///a.tpl?x#y", "/a.tpl", "a.tpl"},
      {"file://server/share/a.tpl", "", "a.tpl"},  // another host
      {"file:///a%00b.tpl", "", std::string_view("a\0b.tpl", 7)},
      {"untitled:Untitled-1", "", "Untitled-1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathOfUri(c.uri), c.path) << c.uri;
    EXPECT_EQ(NameOfUri(c.uri), c.name) << c.uri;
  }
}

}  // namespace
}  // namespace qvr
