/*
 * Tests for the UTF-8 XML node, its attribute string list and its document container, run as
 * GoogleTest cases that set values and then check the results. TCountedNode and TCountedDoc keep a
 * static count of live nodes, so tests can check which nodes a call builds or frees and which
 * class it builds them in. TreeFixture builds a small shared tree. TUntouchedBytes maps 4 GiB of
 * zero pages that are never read, and FilerErrorOf turns a thrown exception into its message.
 * Together these two let the length limits be tested without filling that memory.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <memory>
#include <string>

#include "veredav/Source/xml/XmlDocument.h"
#include "veredav/Source/xml/XmlNode.h"
#include "veredav/platform/Exceptions.h"

using namespace vrd;

namespace {

// A node class of its own, counting the nodes alive, to see what is built and freed.
class TCountedNode : public TUtf8XmlNode {
 public:
  // Shared by every test in the process, so each check compares against a count read just before,
  // never against zero.
  static inline int Alive = 0;
  explicit TCountedNode(TUtf8OvXml* ADocument) : TUtf8XmlNode(ADocument) { ++Alive; }
  ~TCountedNode() override { --Alive; }
  // Assign builds its copies through this override, so a deep copy into a counted document yields
  // TCountedNodes too.
  std::unique_ptr<TUtf8XmlNode> CreateNode(TUtf8OvXml* ADocument) const override {
    return std::make_unique<TCountedNode>(ADocument);
  }
};

// A document whose nodes are TCountedNodes, as a derived document class makes them.
class TCountedDoc : public TUtf8OvXml {
 public:
  // The factory makes every node the document creates, the container and declaration included, as
  // the checks on the container and its first child show.
  TCountedDoc() : TUtf8OvXml(&Make, "root") {}

 private:
  static std::unique_ptr<TUtf8XmlNode> Make(TUtf8OvXml* ADocument) { return std::make_unique<TCountedNode>(ADocument); }
};

// root(a(x), b, a) below a document's container.
struct TreeFixture : ::testing::Test {
  // The members are initialised in declaration order, so Root must follow Doc and each child must
  // follow its parent.
  TUtf8OvXml Doc{"root"};
  TUtf8XmlNode* Root = Doc.GetRoot();
  TUtf8XmlNode* A1 = Root->NodeNew("a");
  TUtf8XmlNode* X = A1->NodeNew("x");
  TUtf8XmlNode* B = Root->NodeNew("b");
  // Named in upper case so that lookups by "a" find it only through ASCII case folding.
  TUtf8XmlNode* A2 = Root->NodeNew("A");
};

// Add returns the new index, and GetText ends every item, the last included, with CR LF.
TEST(XmlStringList, ItemsNamesAndValues) {
  TovUTF8StringList list;
  EXPECT_EQ(list.Add("a=\"1\""), 0);
  EXPECT_EQ(list.Add("bare"), 1);
  EXPECT_EQ(list.Add("Key=v=w"), 2);
  EXPECT_EQ(list.Add(""), 3);
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetText(), "a=\"1\"\r\nbare\r\nKey=v=w\r\n\r\n");

  // An index outside 0..count-1 reads as empty.
  EXPECT_EQ(list.GetItems(-1), "");
  EXPECT_EQ(list.GetItems(4), "");
  // An item with no '=' has no name. IndexOfName matches only a whole name, ignoring case, and
  // GetValues returns everything after the first '=', giving "v=w".
  EXPECT_EQ(list.GetNames(1), "");
  EXPECT_EQ(list.GetNames(2), "Key");
  EXPECT_EQ(list.IndexOfName("KEY"), 2);
  EXPECT_EQ(list.IndexOfName("Ke"), -1);
  EXPECT_EQ(list.IndexOfName("bare"), -1);
  EXPECT_EQ(list.GetValues("key"), "v=w");

  // An out-of-range index is ignored and the count stays 4.
  list.SetItems(4, "ignored");
  list.SetItems(1, "longer=item");
  EXPECT_EQ(list.GetItems(1), "longer=item");
  // SetValues rewrites the whole item using the name as given (now "key") and appends when the
  // name is absent. An empty value deletes the item, so "longer" goes and key=x moves to index 1.
  list.SetValues("key", "x");
  EXPECT_EQ(list.GetItems(2), "key=x");
  list.SetValues("new", "y");
  EXPECT_EQ(list.GetItems(4), "new=y");
  list.SetValues("longer", "");
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetItems(1), "key=x");

  // Out-of-range deletes are ignored. Deleting index 0 leaves key=x, "", new=y, and Clear later
  // empties the list without touching the copy.
  list.Delete(-1);
  list.Delete(4);
  list.Delete(0);
  TovUTF8StringList copy;
  copy.Assign(list);
  EXPECT_EQ(copy.GetText(), "key=x\r\n\r\nnew=y\r\n");
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.begin(), list.end());
  EXPECT_EQ(copy.GetCount(), 3);

  // Items taken from the list itself, while it grows past any small size.
  for (int i = 0; i < 200; ++i) copy.Add(copy.Item(i));
  // Item i of the growing list repeats the first three items in turn. Index 200 gives 200 mod 3 =
  // 2, which is new=y, 201 gives 0 (key=x) and 202 gives 1 (the empty item).
  EXPECT_EQ(copy.GetCount(), 203);
  EXPECT_EQ(copy.GetItems(200), "new=y");
  EXPECT_EQ(copy.GetItems(201), "key=x");
  EXPECT_EQ(copy.GetItems(202), "");
  // The source of this set is another item of the same list.
  copy.SetItems(3, copy.Item(200));
  EXPECT_EQ(copy.GetItems(3), "new=y");
}

TEST(XmlStringList, ItemsOfEveryLengthAreCopiedWhole) {
  // Items are copied 16 bytes at a time with a last piece that overlaps: every length up to past
  // the one where the copy is left to memcpy, with bytes that differ so that a misplaced piece
  // shows.
  for (size_t n = 0; n <= 300; ++n) {
    std::string value;
    // The value cycles through the alphabet, so a piece copied to the wrong offset changes the
    // text.
    for (size_t i = 0; i < n; ++i) value += static_cast<char>('a' + i % 26);
    const std::string item = "k=\"" + value + "\"";
    TovUTF8StringList list;
    const std::string_view items[] = {item, "b=\"1\""};
    list.AddItems(items, 2);
    ASSERT_EQ(list.GetCount(), 2) << n;
    EXPECT_EQ(list.Item(0), item) << n;
    EXPECT_EQ(list.Item(1), "b=\"1\"") << n;
    // As the parser hands them over: one span, the items one blank apart.
    const std::string span = "x=\"1\" " + item;
    // The parts must lie inside the span: the first five bytes are x="1", the sixth is the blank,
    // and the rest is the item.
    const std::string_view parts[] = {std::string_view(span).substr(0, 5), std::string_view(span).substr(6)};
    TovUTF8StringList spanned;
    spanned.AddSpannedItems(span, parts, 2);
    ASSERT_EQ(spanned.GetCount(), 2) << n;
    EXPECT_EQ(spanned.Item(0), "x=\"1\"") << n;
    EXPECT_EQ(spanned.Item(1), item) << n;
  }
}

// ASize bytes of zeros that take no memory until written: pages mapped without a reserve.
class TUntouchedBytes {
 public:
  // The pages are read-only and unreserved, so reading them gives zeros and costs no memory. On
  // failure FData holds MAP_FAILED, which Mapped and the destructor test.
  explicit TUntouchedBytes(size_t ASize) : FSize(ASize) {
    FData = ::mmap(nullptr, FSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  }
  ~TUntouchedBytes() {
    if (FData != MAP_FAILED) ::munmap(FData, FSize);
  }
  // Copying is deleted so the mapping is unmapped only once.
  TUntouchedBytes(const TUntouchedBytes&) = delete;
  TUntouchedBytes& operator=(const TUntouchedBytes&) = delete;
  bool Mapped() const { return FData != MAP_FAILED; }
  // View does not check Mapped, so callers must check first, as the test does before skipping.
  std::string_view View() const { return {static_cast<const char*>(FData), FSize}; }

 private:
  size_t FSize;
  void* FData;
};

// The message of the EFilerError the action raises; what any other exception says otherwise.
template <typename F>
std::string FilerErrorOf(F&& AAction) {
  // Returns "none" when nothing is thrown, so a missing refusal shows up as a message mismatch.
  // The EFilerError handler comes first, so it is chosen even if that type is also a
  // std::exception.
  try {
    AAction();
  } catch (const EFilerError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("not the library's error: ") + e.what();
  }
  return "none";
}

TEST(XmlNodeLimits, TextsPastFourGiBAreRefusedWithTheLibrarysError) {
  // A value's and an attribute list's lengths are kept in 32 bits. The text is handed over
  // as it stands, so nothing of it is copied before the length is looked at.
  const size_t size = size_t(UINT32_MAX) + 1;
  // size is 2^32, one byte more than a 32-bit length can express.
  const TUntouchedBytes big(size);
  if (!big.Mapped()) GTEST_SKIP() << "no address space for 4 GiB";
  const std::string value = "A value of 4294967296 bytes is longer than the 4294967295 bytes a node can hold";
  const std::string attributes = "The attributes of a node take more than the 4294967295 bytes it can hold";

  // Keeping the value "kept" lets the test check that a refused set leaves the old value in place.
  TUtf8XmlNode node(nullptr, "n", "kept");
  EXPECT_EQ(FilerErrorOf([&] { node.SetValueDirect(big.View()); }), value);
  EXPECT_EQ(node.GetValueDirect(), "kept");

  TovUTF8StringList list;
  list.Add("a=\"1\"");
  EXPECT_EQ(FilerErrorOf([&] { list.Add(big.View()); }), attributes);
  EXPECT_EQ(FilerErrorOf([&] { list.SetItems(0, big.View()); }), attributes);
  const std::string_view items[] = {"b=\"2\"", big.View()};
  // The first item of the pair is valid, yet nothing is added, so AddItems refuses the batch as a
  // whole and the count stays 1.
  EXPECT_EQ(FilerErrorOf([&] { list.AddItems(items, 2); }), attributes);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.Item(0), "a=\"1\"");
}

TEST(XmlNodeName, WhiteSpaceIsRefusedEverywhere) {
  // Each white-space kind is tried through every way a name reaches a node. The name stays "ok"
  // and no child is added.
  for (const char* bad : {"a b", "a\tb", "a\nb", "a\rb", " "}) {
    TUtf8XmlNode node(nullptr, "ok");
    try {
      node.SetName(bad);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_EQ(e.what(), "Illegal character in node name \"" + std::string(bad) + "\"");
    }
    EXPECT_EQ(node.GetName(), "ok");
    EXPECT_THROW(node.NodeNew(bad), Exception);
    EXPECT_THROW(node.NodeNewAtIndex(0, bad), Exception);
    EXPECT_THROW(node.NodeFindOrCreate(bad), Exception);
    EXPECT_THROW(TUtf8XmlNode(nullptr, bad), Exception);
    EXPECT_EQ(node.GetNodeCount(), 0);
  }
  TUtf8XmlNode node(nullptr);
  // Dashes, colons, dots and multi-byte UTF-8 are accepted as they stand.
  for (const char* good : {"a", "a-b:c.d", "\xC3\xA9t\xC3\xA9", ""}) {
    node.SetName(good);
    EXPECT_EQ(node.GetName(), good);
  }
}

TEST(XmlNodeValue, ElementsTrimAndOtherKindsKeepWhiteSpace) {
  TUtf8XmlNode element(nullptr);
  // An element's string value is unescaped and trimmed of surrounding blanks, CR and LF. A comment
  // keeps them.
  element.SetValueDirect("  a &amp; b \r\n");
  EXPECT_EQ(element.GetValueAsString(), "a & b");
  TUtf8XmlNode comment(nullptr, TXmlElementType::xeComment);
  comment.SetValueDirect("  a &amp; b \r\n");
  EXPECT_EQ(comment.GetValueAsString(), "  a & b \r\n");

  // All four characters are stored escaped and read back unescaped.
  element.SetValueAsString("a<b & 'c\"");
  EXPECT_EQ(element.GetValueDirect(), "a&lt;b &amp; &apos;c&quot;");
  EXPECT_EQ(element.GetValueAsString(), "a<b & 'c\"");
  // The UTF-16 surrogate pair for U+1F600 becomes four UTF-8 bytes, and é becomes two.
  element.SetValueAsUnicodeString(u"\u00e9\U0001F600");
  EXPECT_EQ(element.GetValueDirect(), "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(element.GetValueAsUnicodeString(), u"\u00e9\U0001F600");

  // A value passed to the constructor is escaped the same way as with SetValueAsString.
  const TUtf8XmlNode named(nullptr, "n", "1 < 2");
  EXPECT_EQ(named.GetName(), "n");
  EXPECT_EQ(named.GetValueDirect(), "1 &lt; 2");
}

TEST_F(TreeFixture, IndexesOutOfRangeAreIgnored) {
  // Valid child indexes are 0..2. For NodeNewAtIndex 3 is also valid, because it appends, while 4
  // is refused.
  EXPECT_EQ(Root->GetNodes(-1), nullptr);
  EXPECT_EQ(Root->GetNodes(3), nullptr);
  EXPECT_EQ(Root->NodeAdd(std::unique_ptr<TUtf8XmlNode>()), -1);
  EXPECT_EQ(Root->NodeNewAtIndex(-1, "n"), nullptr);
  EXPECT_EQ(Root->NodeNewAtIndex(4, "n"), nullptr);
  Root->NodeDelete(-1);
  Root->NodeDelete(3);
  Root->NodeExchange(0, 3);
  Root->NodeExchange(-1, 0);
  for (int index : {-1, 4}) {
    auto node = std::make_unique<TUtf8XmlNode>(nullptr, "kept");
    // A refused insert does not take the pointer, so the caller still owns the node.
    Root->NodeInsert(index, std::move(node));
    ASSERT_NE(node, nullptr) << "an ignored insert leaves the node with the caller";
    EXPECT_EQ(node->GetParent(), nullptr);
  }
  Root->NodeInsert(0, std::unique_ptr<TUtf8XmlNode>());
  EXPECT_EQ(Root->NodeIndexOf(nullptr), -1);
  // NodeIndexOf, NodeRemove and NodeExtract look only at direct children, and X is a grandchild of
  // Root.
  EXPECT_EQ(Root->NodeIndexOf(X), -1);
  EXPECT_EQ(Root->NodeRemove(X), -1);
  EXPECT_EQ(Root->NodeExtract(X), nullptr);
  EXPECT_EQ(X->NodeIndexOf(A1), -1);
  EXPECT_EQ(Root->GetNodeCount(), 3);
  EXPECT_EQ(X->GetParent(), A1);

  TUtf8XmlNode* end = Root->NodeNewAtIndex(3, "end");
  EXPECT_EQ(Root->GetNodes(3), end);
  TUtf8XmlNode* first = Root->NodeNewAtIndex(0, "first");
  EXPECT_EQ(Root->GetNodes(0), first);
  // After the two inserts there are five children, so 4 is the last index.
  Root->NodeExchange(0, 4);
  EXPECT_EQ(Root->GetNodes(0)->GetName(), "end");
  EXPECT_EQ(Root->GetNodes(4)->GetName(), "first");
}

TEST_F(TreeFixture, LookupByNameIgnoresAsciiCaseAndFindsTheFirst) {
  EXPECT_EQ(Root->NodeByName("A"), A1);
  EXPECT_EQ(Root->NodeIndexByName("a"), 0);
  // The search starts at the given index inclusive. From 1 it finds A2 at 2, and from 3 it finds
  // nothing.
  EXPECT_EQ(Root->NodeIndexByNameFrom("a", 1), 2);
  EXPECT_EQ(Root->NodeIndexByNameFrom("a", 3), -1);
  // Only direct children are searched, so the grandchild x is not found.
  EXPECT_EQ(Root->NodeIndexByName("x"), -1);
  EXPECT_EQ(Root->NodeByName("c"), nullptr);
  // NodeFindOrCreate returns the existing B and appends c only because no child named c exists.
  EXPECT_EQ(Root->NodeFindOrCreate("B"), B);
  TUtf8XmlNode* c = Root->NodeFindOrCreate("c");
  EXPECT_EQ(Root->GetNodes(3), c);
  TUtf8XmlNode* a3 = Root->NodeNew("a");
  EXPECT_EQ(Root->GetNodes(4), a3) << "NodeNew never looks for an existing child";
  EXPECT_EQ(Root->NodeByName("a"), A1);

  // Only ASCII letters fold: E-acute and e-acute differ.
  Root->NodeNew("\xC3\x89");
  EXPECT_EQ(Root->NodeByName("\xC3\xA9"), nullptr);
  EXPECT_NE(Root->NodeByName("\xC3\x89"), nullptr);

  TUtf8XmlNodeList list{B};
  // A null list is ignored. Otherwise the list is replaced, B dropped, by the matches in child
  // order.
  Root->NodesByName("", &list);
  EXPECT_EQ(list, TUtf8XmlNodeList{B}) << "an empty name leaves the list untouched";
  Root->NodesByName("a", nullptr);
  Root->NodesByName("a", &list);
  EXPECT_EQ(list, (TUtf8XmlNodeList{A1, A2, Root->GetNodes(4)}));

  X->SetElementType(TXmlElementType::xeComment);
  // NodeByElementType also searches only direct children.
  EXPECT_EQ(A1->NodeByElementType(TXmlElementType::xeComment), X);
  EXPECT_EQ(Root->NodeByElementType(TXmlElementType::xeComment), nullptr);
}

TEST_F(TreeFixture, FindNodeWalksInDocumentOrderByNameOrPath) {
  TUtf8XmlNode* bx = B->NodeNew("x");
  // The search is depth-first in document order, so the x under a is found before the x under b.
  EXPECT_EQ(Root->FindNode("X"), X);
  EXPECT_EQ(Root->FindNode("root"), nullptr) << "the node itself is not tested";
  EXPECT_EQ(Doc.GetRootNodeList()->FindNode("root"), Root);
  // A path starting with "/" must name the node itself as its first step, which is why "/b/x"
  // fails.
  EXPECT_EQ(Root->FindNode("/root/b/x"), bx);
  EXPECT_EQ(Root->FindNode("/root/a"), A1);
  EXPECT_EQ(Root->FindNode("/b/x"), nullptr);
  TUtf8XmlNodeList list{Root};
  // FindNodes replaces the list, dropping Root. Both a nodes match "/root/a" because names fold
  // case, and no match leaves the list empty.
  Root->FindNodes("x", &list);
  EXPECT_EQ(list, (TUtf8XmlNodeList{X, bx}));
  Root->FindNodes("/root/a", &list);
  EXPECT_EQ(list, (TUtf8XmlNodeList{A1, A2}));
  Root->FindNodes("none", &list);
  EXPECT_TRUE(list.empty());

  X->AttributeAdd("id", "Key");
  A2->AttributeAdd("id", "key");
  bx->AttributeAdd("id", "KEY");
  // The last argument reaches below the direct children. With false only A2 is checked, so the x
  // nodes are missed. Attribute names and values compare ignoring case, so "Key" matches "key".
  EXPECT_EQ(Root->NodeByAttributeValue("a", "ID", "KEY", false), A2);
  EXPECT_EQ(Root->NodeByAttributeValue("x", "id", "key", false), nullptr);
  EXPECT_EQ(Root->NodeByAttributeValue("x", "id", "key", true), X);
  EXPECT_EQ(Root->NodeByAttributeValue("x", "id", "other", true), nullptr);
  EXPECT_EQ(Root->NodeByAttributeValue("x", "name", "", true), nullptr) << "the attribute must exist";
}

TEST_F(TreeFixture, DepthPathsAndCounts) {
  TUtf8XmlNode* container = Doc.GetRootNodeList();
  // A node without a parent has depth -1, like the container.
  EXPECT_EQ(container->GetTreeDepth(), -1);
  EXPECT_EQ(Root->GetTreeDepth(), 0);
  EXPECT_EQ(X->GetTreeDepth(), 2);
  EXPECT_EQ(Root->GetFullPath(), "/root");
  EXPECT_EQ(X->GetFullPath(), "/root/a/x");
  // The count covers descendants only. Root has four, and the container has the declaration, Root
  // and those four, six in all.
  EXPECT_EQ(container->GetTotalNodeCount(), 6);
  EXPECT_EQ(Root->GetTotalNodeCount(), 4);
  EXPECT_EQ(container->IndexInParent(), -1);
  EXPECT_EQ(A2->IndexInParent(), 2);

  A1->AttributeAdd("Index", "7");
  X->AttributeAdd("index", "x");
  // A parentless node gives its name plus its Index attribute padded to four digits. Each child
  // appends "_", its name and its padded index. Here the container gives "0000", root adds
  // "_root0000", a adds "_a0007", and x, whose Index is not a number, adds "_x0000". The attribute
  // name ignores case.
  EXPECT_EQ(X->GetCascadedName(), "0000_root0000_a0007_x0000");
  TUtf8XmlNode detached(nullptr, "d");
  detached.AttributeAdd("Index", "12345");
  // Padding only widens short numbers, so 12345 stays five digits, and no "_" appears without a
  // parent.
  EXPECT_EQ(detached.GetCascadedName(), "d12345");
  EXPECT_EQ(detached.GetTreeDepth(), -1);
  EXPECT_EQ(detached.GetFullPath(), "/d");
}

TEST_F(TreeFixture, DeleteFreesAndExtractHandsOver) {
  TCountedDoc doc;
  TUtf8XmlNode* root = doc.GetRoot();
  const int before = TCountedNode::Alive;
  TUtf8XmlNode* child = root->NodeNew("child");
  child->NodeNew("grandchild");
  EXPECT_EQ(TCountedNode::Alive, before + 2);
  // Delete unlinks the node from its parent and frees its whole subtree, both nodes.
  child->Delete();
  EXPECT_EQ(TCountedNode::Alive, before);
  EXPECT_EQ(root->GetNodeCount(), 0);

  child = root->NodeNew("child");
  // NodeRemove frees the child and returns the index it had.
  EXPECT_EQ(root->NodeRemove(child), 0);
  EXPECT_EQ(TCountedNode::Alive, before);

  child = root->NodeNew("child");
  // NodeExtract hands over ownership, clears the parent and keeps the document pointer.
  std::unique_ptr<TUtf8XmlNode> extracted = root->NodeExtract(child);
  EXPECT_EQ(extracted.get(), child);
  EXPECT_EQ(TCountedNode::Alive, before + 1);
  EXPECT_EQ(extracted->GetParent(), nullptr);
  EXPECT_EQ(extracted->GetDocument(), &doc);
  extracted->Delete();  // no parent: left alone
  EXPECT_EQ(TCountedNode::Alive, before + 1);

  // NodeAdd hands the whole subtree its document; NodeInsert leaves the document alone.
  extracted->NodeNew("below");
  // A1 already holds X, so the new child lands at index 1, and NodeAdd sets the document of every
  // node in the moved subtree.
  EXPECT_EQ(A1->NodeAdd(std::move(extracted)), 1);
  EXPECT_EQ(child->GetParent(), A1);
  EXPECT_EQ(child->GetDocument(), &Doc);
  EXPECT_EQ(child->GetNodes(0)->GetDocument(), &Doc);
  std::unique_ptr<TUtf8XmlNode> moved = A1->NodeExtract(child);
  // SetDocument changes this node only, so "below" keeps &Doc. NodeInsert changes no document, as
  // the last check shows.
  moved->SetDocument(&doc);
  root->NodeInsert(0, std::move(moved));
  EXPECT_EQ(root->GetNodes(0), child);
  EXPECT_EQ(child->GetParent(), root);
  EXPECT_EQ(child->GetDocument(), &doc);
  EXPECT_EQ(child->GetNodes(0)->GetDocument(), &Doc);
}

TEST_F(TreeFixture, AddingANodeToItsOwnSubtreeRaises) {
  auto top = std::make_unique<TUtf8XmlNode>(nullptr, "top");
  TUtf8XmlNode* mid = top->NodeNew("mid");
  TUtf8XmlNode* low = mid->NodeNew("low");
  TUtf8XmlNode* raw = top.get();
  // Adding a node below itself or below any of its descendants throws EInvalidOperation and leaves
  // the pointer with the caller.
  EXPECT_THROW(low->NodeAdd(std::move(top)), EInvalidOperation);
  ASSERT_EQ(top.get(), raw) << "the refused node stays with the caller";
  EXPECT_THROW(mid->NodeInsert(0, std::move(top)), EInvalidOperation);
  EXPECT_THROW(top->NodeAdd(std::move(top)), EInvalidOperation);
  ASSERT_EQ(top.get(), raw);
  EXPECT_EQ(top->GetTotalNodeCount(), 2);
  EXPECT_EQ(low->GetParent(), mid);

  // Moving a node within its tree goes through NodeExtract.
  EXPECT_EQ(top->NodeAdd(mid->NodeExtract(low)), 1);
  // Once extracted, low is no longer below itself in its own subtree, so the add is accepted.
  EXPECT_EQ(low->GetParent(), top.get());
  EXPECT_EQ(mid->GetNodeCount(), 0);
}

TEST_F(TreeFixture, AssignCopiesDeeplyIntoTheNodesOwnClass) {
  A1->SetTag(42);
  A1->SetValueAsString("v & w");
  A1->AttributeAdd("k", "1");
  X->SetElementType(TXmlElementType::xeComment);
  X->SetValueDirect(" note ");
  B->NodeNew("deep")->NodeNew("deeper");

  TCountedDoc doc;
  TUtf8XmlNode* target = doc.GetRoot();
  target->SetElementType(TXmlElementType::xeCData);
  target->SetTag(1);
  target->NodeNew("old");
  target->AttributeAdd("old", "1");
  const int before = TCountedNode::Alive;
  // Assign replaces everything in the target, including its type, tag, attributes and children,
  // but keeps its document. The count shows one old child freed and six new nodes: a, x, b, A,
  // deep and deeper.
  target->Assign(*Root);
  EXPECT_EQ(TCountedNode::Alive, before - 1 + 6) << "the old child freed, six new nodes";
  EXPECT_EQ(target->GetElementType(), TXmlElementType::xeNormal);
  EXPECT_EQ(target->GetTag(), 0);
  EXPECT_EQ(target->GetName(), "root");
  EXPECT_EQ(target->GetAttributeCount(), 0);
  EXPECT_EQ(target->GetDocument(), &doc);
  EXPECT_EQ(target->WriteToString(), Root->WriteToString());
  const TUtf8XmlNode* a = target->GetNodes(0);
  EXPECT_EQ(a->GetTag(), 42);
  EXPECT_EQ(a->GetAttributePair(0), "k=\"1\"");
  EXPECT_EQ(a->GetValueDirect(), "v &amp; w");
  EXPECT_EQ(a->GetNodes(0)->GetElementType(), TXmlElementType::xeComment);
  EXPECT_EQ(target->FindNode("deeper")->GetDocument(), &doc);
  EXPECT_EQ(target->FindNode("deeper")->GetFullPath(), "/root/b/deep/deeper");
  EXPECT_NE(dynamic_cast<const TCountedNode*>(target->FindNode("deeper")), nullptr);

  TUtf8XmlNode fromDoc(nullptr);
  // Assigning a document copies its container's children, the declaration and the root. The root
  // copy holds the six nodes below the fixture root.
  fromDoc.Assign(Doc);
  EXPECT_EQ(fromDoc.GetNodeCount(), 2);
  EXPECT_EQ(fromDoc.GetNodes(0)->GetElementType(), TXmlElementType::xeDeclaration);
  EXPECT_EQ(fromDoc.GetNodes(1)->GetTotalNodeCount(), 6);
}

TEST_F(TreeFixture, AssignFromItsOwnTreeCopiesFirst) {
  const std::string root = Root->WriteToString();
  const std::string a = A1->WriteToString();

  // The source is copied before the target is cleared, so assigning to itself changes nothing.
  Root->Assign(*Root);
  EXPECT_EQ(Root->WriteToString(), root);

  Root->Assign(*Root->GetNodes(0));  // a descendant: freed by the clearing
  EXPECT_EQ(Root->WriteToString(), a);

  TUtf8XmlNode* low = Root->NodeNew("b")->NodeNew("low");
  // Root is now a(x, b(low)), and the copy is taken before low changes. So low becomes a with x
  // and b(low), three descendants, and Root reaches six.
  low->Assign(*Root);  // an ancestor: low becomes a copy of the tree as it stood
  EXPECT_EQ(low->GetName(), "a");
  EXPECT_EQ(low->GetTotalNodeCount(), 3);
  EXPECT_NE(Root->FindNode("/a/b/a/b/low"), nullptr);
  EXPECT_EQ(Root->GetTotalNodeCount(), 6);
}

TEST(XmlNodeAttributes, StoredAsEscapedQuotedItems) {
  TUtf8XmlNode node(nullptr);
  node.AttributeAdd("a", "1");
  // Duplicate names, even differing only in case, are kept. Lookups by name return the first
  // match.
  node.AttributeAdd("A", "2");
  node.AttributeAdd("n", 42);
  EXPECT_EQ(node.GetAttributeCount(), 3);
  EXPECT_EQ(node.GetAttributeByName("a"), "1");
  // Only the first match is rewritten, and it takes the name as given.
  node.SetAttributeByName("A", "say \"hi\" & <bye>");
  EXPECT_EQ(node.GetAttributePair(0), "A=\"say &quot;hi&quot; &amp; &lt;bye&gt;\"");
  EXPECT_EQ(node.GetAttributePair(1), "A=\"2\"") << "only the first of two is replaced";
  EXPECT_EQ(node.GetAttributeByName("a"), "say \"hi\" & <bye>");
  EXPECT_EQ(node.GetAttributeValueDirect(0), "say &quot;hi&quot; &amp; &lt;bye&gt;");
  // A name that is absent is appended, here with an empty value.
  node.SetAttributeByName("new", "");
  EXPECT_TRUE(node.HasAttribute("NEW"));
  EXPECT_EQ(node.GetAttributePair(3), "new=\"\"");
  EXPECT_EQ(node.GetAttributeValueAsInteger(2), 42);
  EXPECT_EQ(node.AttributeIndexByname("N"), 2);
  EXPECT_EQ(node.AttributeIndexByname("absent"), -1);
  EXPECT_EQ(node.GetAttributeByName("absent"), "");
  node.SetAttributeByNameWide("w", u"\u00e9");
  EXPECT_EQ(node.GetAttributeByNameWide("W"), u"\u00e9");
  EXPECT_EQ(node.GetAttributeValueAsUnicodeString(4), u"\u00e9");

  // Index 5 equals the count. Getters return empty or 0 and setters are ignored, so the count
  // stays 5.
  for (int bad : {-1, 5}) {
    EXPECT_EQ(node.GetAttributeName(bad), "");
    EXPECT_EQ(node.GetAttributeValue(bad), "");
    EXPECT_EQ(node.GetAttributePair(bad), "");
    EXPECT_EQ(node.GetAttributeValueAsInteger(bad), 0);
    node.SetAttributeName(bad, "x");
    node.SetAttributeValue(bad, "x");
    node.SetAttributeValueDirect(bad, "x");
    node.AttributeDelete(bad);
    node.AttributeExchange(0, bad);
  }
  EXPECT_EQ(node.GetAttributeCount(), 5);

  node.SetAttributeName(0, "renamed");
  EXPECT_EQ(node.GetAttributePair(0), "renamed=\"say &quot;hi&quot; &amp; &lt;bye&gt;\"");
  node.SetAttributeValue(1, "it's");
  EXPECT_EQ(node.GetAttributePair(1), "A=\"it&apos;s\"");
  node.SetAttributeValueDirect(1, "a\"b");
  // A raw value that contains a double quote is stored between single quotes, and
  // GetAttributeValue reads it back unchanged.
  EXPECT_EQ(node.GetAttributePair(1), "A='a\"b'");
  EXPECT_EQ(node.GetAttributeValue(1), "a\"b");
  node.SetAttributeValueAsInteger(2, -7);
  EXPECT_EQ(node.GetAttributePair(2), "n=\"-7\"");
  node.SetAttributeValueAsUnicodeString(2, u"\u00fc");
  // A value that is not a number reads as 0.
  EXPECT_EQ(node.GetAttributeValueAsInteger(2), 0);

  node.AttributeExchange(0, 3);
  EXPECT_EQ(node.GetAttributeName(0), "new");
  EXPECT_EQ(node.GetAttributeName(3), "renamed");
  // DeleteEmptyAttributes removes "new", the one empty value, which the exchange had moved to
  // index 0.
  node.DeleteEmptyAttributes();
  EXPECT_EQ(node.GetAttributeCount(), 4);
  EXPECT_EQ(node.GetAttributeName(0), "A");
  node.AttributesClear();
  EXPECT_EQ(node.GetAttributeCount(), 0);
  // The node never had a name or value, so emptying its attributes leaves it clear.
  EXPECT_TRUE(node.IsClear());
}

TEST(XmlNodeEmptiness, DeleteEmptyNodesWorksBottomUp) {
  TUtf8XmlNode root(nullptr, "root");
  root.NodeNew("a")->NodeNew("empty")->NodeNew("");
  root.NodeNew("b")->SetValueAsString("v");
  root.NodeNew("c")->AttributeAdd("k", "");
  root.NodeNew("d")->NodeNew("e")->SetValueDirect(" ");
  // IsEmpty allows a name, while IsClear also needs an empty name. A node with children is
  // neither.
  EXPECT_FALSE(root.GetNodes(0)->IsEmpty());
  EXPECT_TRUE(root.GetNodes(0)->GetNodes(0)->GetNodes(0)->IsClear());
  EXPECT_TRUE(root.NodeNew("named")->IsEmpty());
  EXPECT_FALSE(root.GetNodes(4)->IsClear());
  // Removal works from the leaves up. The unnamed leaf, "empty", "a" and "named" go. An attribute
  // with an empty value keeps c, and a value of one blank keeps e and so d.
  root.DeleteEmptyNodes();
  ASSERT_EQ(root.GetNodeCount(), 3);
  EXPECT_EQ(root.GetNodes(0)->GetName(), "b");
  EXPECT_EQ(root.GetNodes(1)->GetName(), "c");
  EXPECT_EQ(root.GetNodes(2)->GetName(), "d");
  root.Clear();
  EXPECT_TRUE(root.IsClear());
}

TEST(XmlDocumentSetup, DefaultsRootAndNodeClass) {
  TUtf8OvXml doc;
  TUtf8XmlNode* container = doc.GetRootNodeList();
  // A new document holds an xml declaration followed by the root. With no root name given, the
  // root is unnamed and the document counts as empty.
  ASSERT_EQ(container->GetNodeCount(), 2);
  const TUtf8XmlNode* declaration = container->GetNodes(0);
  EXPECT_EQ(declaration->GetElementType(), TXmlElementType::xeDeclaration);
  EXPECT_EQ(declaration->GetName(), "xml");
  EXPECT_EQ(declaration->Attributes().GetText(), "version=\"1.0\"\r\nencoding=\"UTF-8\"\r\n");
  EXPECT_EQ(doc.GetRoot(), container->GetNodes(1));
  EXPECT_EQ(doc.GetRoot()->GetName(), "");
  EXPECT_TRUE(doc.IsEmpty());
  EXPECT_EQ(container->GetParent(), nullptr);
  EXPECT_EQ(doc.GetRoot()->GetParent(), container);
  EXPECT_EQ(doc.GetRoot()->GetDocument(), &doc);
  EXPECT_EQ(TUtf8OvXml("config").GetRoot()->GetName(), "config");
  EXPECT_FALSE(TUtf8OvXml("config").IsEmpty());

  EXPECT_EQ(doc.GetBinaryEncoding(), TBinaryEncodingType::xbeBase64);
  EXPECT_EQ(doc.GetXmlFormat(), TXmlFormatType::xfCompact);
  EXPECT_EQ(doc.GetIndentString(), "  ");
  EXPECT_EQ(doc.GetFloatSignificantDigits(), 6);
  EXPECT_TRUE(doc.GetFloatAllowScientific());
  EXPECT_TRUE(doc.GetWriteOnDefault());
  EXPECT_FALSE(doc.GetUseFullNodes() || doc.GetUseLocalBias() || doc.GetDropCommentsOnParse());
  EXPECT_TRUE(doc.GetUtf8Encoded());

  int progress = 0;
  int loaded = 0;
  doc.SetParserWarnings(true);
  doc.SetXmlFormat(TXmlFormatType::xfReadable);
  doc.SetIndentString("\t");
  doc.SetWriteOnDefault(false);
  doc.SetOnProgress([&](TUtf8OvXml*, int64_t) { ++progress; });
  doc.SetOnNodeLoaded([&](TUtf8OvXml*, TUtf8XmlNode*) { ++loaded; });
  doc.GetRoot()->NodeNew("child");
  // Clear resets the format settings and the root's children but keeps the parser-warning flag and
  // OnProgress, while it drops OnNodeLoaded.
  doc.Clear();
  EXPECT_EQ(doc.GetXmlFormat(), TXmlFormatType::xfCompact);
  EXPECT_EQ(doc.GetIndentString(), "  ");
  EXPECT_TRUE(doc.GetRoot()->GetNodeCount() == 0 && doc.IsEmpty());
  EXPECT_TRUE(doc.GetParserWarnings()) << "not a setting Clear restores";
  doc.DoProgress(1);
  doc.DoNodeLoaded(doc.GetRoot());
  EXPECT_EQ(progress, 1) << "OnProgress stays";
  EXPECT_EQ(loaded, 0) << "OnNodeLoaded is cleared";
  doc.SetWriteOnDefault(false);
  // The document's setting is what its nodes report. A node without a document reports true.
  EXPECT_FALSE(doc.GetRoot()->GetWriteOnDefault());
  EXPECT_TRUE(TUtf8XmlNode(nullptr).GetWriteOnDefault());

  // A derived document makes every node of its own class.
  TCountedDoc counted;
  EXPECT_NE(dynamic_cast<TCountedNode*>(counted.GetRootNodeList()), nullptr);
  EXPECT_NE(dynamic_cast<TCountedNode*>(counted.GetRootNodeList()->GetNodes(0)), nullptr);
  EXPECT_NE(dynamic_cast<TCountedNode*>(counted.GetRoot()->NodeNew("n")), nullptr);
  EXPECT_EQ(counted.GetRoot()->GetName(), "root");
}

TEST(XmlNodeLifetime, NodesOfEveryDocumentAreFreed) {
  const int before = TCountedNode::Alive;
  {
    TCountedDoc doc;
    doc.GetRoot()->NodeNew("a")->NodeNew("b");
    doc.Clear();
    // Clear keeps the container, the declaration and the root, three counted nodes. Destroying the
    // document frees them along with c.
    EXPECT_EQ(TCountedNode::Alive, before + 3);
    doc.GetRoot()->NodeNew("c");
  }
  EXPECT_EQ(TCountedNode::Alive, before);
}

}  // namespace
