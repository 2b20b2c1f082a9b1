// The open failure screen: where the message stands, its colours, and what it leaves set.
#include "shell/open_failure.h"

#include <gtest/gtest.h>

#include <string>

#include "console/model/console.h"
#include "console/model/screen.h"
#include "support/fakes.h"
#include "support/screen_picture.h"

namespace {

TEST(OpenFailure, Message) {
  Screen screen(0x17);  // light grey on blue, as found at start-up
  for (int row = 1; row <= kScreenRows; ++row) screen.setCell(40, row, Cell{'x', 0x4F});
  FakeHost host;
  Console console(screen, host);
  const std::string name = "a/b/" + std::string(60, 'n') + ".pro";
  showOpenFailure(console, name);

  // The message starts at column 20 of row 8 and wraps onto row 9: the name is shown whole.
  const std::string message = "Error opening menu profile " + name;
  const std::size_t onRow8 = 61;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string want(80, ' ');
    std::string colours(80, '7');
    if (row == 8) {
      want.replace(19, onRow8, message.substr(0, onRow8));
      colours.replace(19, onRow8, onRow8, 'e');
    }
    if (row == 9) {
      want.replace(0, message.size() - onRow8, message.substr(onRow8));
      colours.replace(0, message.size() - onRow8, message.size() - onRow8, 'e');
    }
    EXPECT_EQ(pictureRow(screen, row), want) << "row " << row;
    EXPECT_EQ(foregroundRow(screen, row), colours) << "row " << row;
    EXPECT_EQ(backgroundRow(screen, row), std::string(80, '1')) << "row " << row;
  }
  EXPECT_EQ(screen.textAttr(), 0x07);
  // What follows starts on the line below the message.
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 10);
}

TEST(OpenFailure, MessageInYellow) {
  Screen screen(0x07);
  FakeHost host;
  Console console(screen, host);
  showOpenFailure(console, "MENU.PRO");
  EXPECT_EQ(pictureRow(screen, 8).substr(19, 35), "Error opening menu profile MENU.PRO");
  EXPECT_EQ(screen.cell(20, 8).attr, 0x0E);
  EXPECT_EQ(screen.cell(54, 8).attr, 0x0E);
  EXPECT_EQ(screen.cell(55, 8).attr, 0x07);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 9);
}

// A message that ends at the last column leaves the cursor on the next line already; one that
// ends on the last row scrolls by the line end alone.
TEST(OpenFailure, CursorAtTheStartOfTheLineBelow) {
  const struct {
    std::size_t nameLength;
    int row;         // the cursor's, at column 1
    int messageRow;  // where the message starts; 0 when it scrolled away
  } cases[] = {{34, 9, 8}, {35, 10, 8}, {1500, 25, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nameLength);
    Screen screen(0x07);
    FakeHost host;
    Console console(screen, host);
    showOpenFailure(console, std::string(c.nameLength, 'n'));
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.cursorRow(), c.row);
    if (c.messageRow >= 1) {
      EXPECT_EQ(pictureRow(screen, c.messageRow).substr(19, 5), "Error");
    }
    EXPECT_EQ(pictureRow(screen, c.row), std::string(80, ' '));
  }
}

}  // namespace
