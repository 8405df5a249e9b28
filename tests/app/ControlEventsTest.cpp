// The handler of a control's focus under a person's input: a tree view that has a current item
// has taken the focus (and drawn it) before its handler runs; a tree view without one runs the
// handler first, and the current item that taking the focus gives it is reported after that.
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "UserInput.h"
#include "veredav/admin/app/ControlEvents.h"

namespace vrd {
namespace {

using namespace input;

// A tree that notes when its own handling of the focus ran.
class TProbeTree : public QTreeWidget {
 public:
  bool FocusHandled = false;

 protected:
  void focusInEvent(QFocusEvent* AEvent) override {
    QTreeWidget::focusInEvent(AEvent);
    FocusHandled = true;
  }
};

struct ControlEventsTest : testing::Test {
  std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
  QLineEdit* Edit = new QLineEdit(Window.get());
  TProbeTree* Tree = new TProbeTree;
  std::vector<std::string> Seen;

  void SetUp() override {
    auto* layout = new QVBoxLayout(Window.get());
    layout->addWidget(Edit);
    layout->addWidget(Tree);
    for (const char* caption : {"First", "Second"}) Tree->addTopLevelItem(new QTreeWidgetItem({caption}));
    TControlEvents::Of(Tree).OnEnter = [this](QWidget*) {
      Seen.push_back(Tree->FocusHandled ? "enter after the tree's focus" : "enter before the tree's focus");
    };
    QObject::connect(Tree, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* ANode, QTreeWidgetItem*) {
      Seen.push_back("current " + (ANode != nullptr ? ANode->text(0).toStdString() : std::string("none")));
    });
    ASSERT_TRUE(ShowActive(Window.get()));
    Edit->setFocus();
    ASSERT_TRUE(WaitFor([this] { return Edit->hasFocus(); }));
  }
};

TEST_F(ControlEventsTest, ATreeWithACurrentItemHasTakenTheFocusWhenItsHandlerRuns) {
  Tree->setCurrentItem(Tree->topLevelItem(1));
  Seen.clear();
  Click(Tree->viewport(), Tree->visualItemRect(Tree->topLevelItem(1)).center());
  EXPECT_TRUE(Tree->hasFocus());
  EXPECT_EQ(Seen, (std::vector<std::string>{"enter after the tree's focus"}));

  // Back by keys: the same order.
  Edit->setFocus();
  ASSERT_TRUE(WaitFor([this] { return Edit->hasFocus(); }));
  Tree->FocusHandled = false;
  Seen.clear();
  Key(Qt::Key_Tab);
  ASSERT_TRUE(WaitFor([this] { return Tree->hasFocus(); }));
  EXPECT_EQ(Seen, (std::vector<std::string>{"enter after the tree's focus"}));
}

TEST_F(ControlEventsTest, ATreeWithoutACurrentItemRunsItsHandlerBeforeTheItemTheFocusGivesIt) {
  Key(Qt::Key_Tab);
  ASSERT_TRUE(WaitFor([this] { return Tree->hasFocus(); }));
  EXPECT_EQ(Seen, (std::vector<std::string>{"enter before the tree's focus", "current First"}));
}

}  // namespace
}  // namespace vrd
