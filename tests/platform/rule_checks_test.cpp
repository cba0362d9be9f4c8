// What the Windows rules refuse, decided from what an Env found at the names alone: the Linux and
// the Windows Env ask these same checks, so a case here holds on both.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/env.h"
#include "platform/error.h"
#include "platform/file_rules.h"

namespace halv::platform {
namespace {

// Hands hand-built Entry values to the platform's file checks and compares the error number thrown
// with the one expected, so no file is ever touched. The constants stand for what was found at a
// name, Held answers the question whether something holds it, and Outcome turns a throw into its
// number, with 0 for no throw. Two tables cover writing, appending, deleting and replacing. The
// last two tests take the move check with the flag it returns, and the attribute bits of an Entry.
constexpr Entry kMissing{};
constexpr Entry kFile{.exists = true};
constexpr Entry kReadOnly{.exists = true, .read_only = true};
constexpr Entry kHidden{.exists = true, .hidden = true};
constexpr Entry kFolder{.exists = true, .folder = true};
// In a link's Entry the other flags tell of what the link reaches: here an existing, read-only
// file.
constexpr Entry kLinkToFile{.exists = true, .link = true, .read_only = true};
constexpr Entry kLinkToFolder{.exists = true, .link = true, .folder = true};
// A link without exists reaches nothing, yet it still takes up the name: the checks below refuse
// it where kMissing passes.
constexpr Entry kBrokenLink{.link = true};

const std::string kPath = "C:\\Halvora\\Data\\Halvora.mdb";

// The error number a check throws, or 0 when it lets the change through.
long Outcome(const std::function<void()>& check) {
  try {
    check();
    return 0;
  } catch (const Error& e) {
    // A refusal must also name kPath in its text, so a case that passes two paths shows by the
    // place of kPath which of them the message has to name.
    EXPECT_NE(e.Description().find(kPath), std::string::npos) << e.Description();
    return e.Number();
  }
}

HeldQuery Held(bool held) {
  // Captured by value, because the query is called after this function and its parameter are gone.
  return [held] { return held; };
}

TEST(RuleChecksTest, WritingAWholeFile) {
  // A refused row sets up one obstacle, except the link row: kLinkToFile is read-only too, and
  // kErrPathFileAccess instead of kErrPermissionDenied shows that being a link counts first.
  struct Case {
    const char* label;
    Entry target;
    bool fail_if_exists, same_as_source, held;
    long expected;
  } cases[] = {
      {"new name", kMissing, true, false, false, 0},
      {"writable file", kFile, false, false, false, 0},
      {"existing name, must not exist", kFile, true, false, false, kErrFileExists},
      {"onto the source itself", kFile, false, true, false, kErrPathFileAccess},
      {"read-only", kReadOnly, false, false, false, kErrPermissionDenied},
      {"hidden", kHidden, false, false, false, kErrPermissionDenied},
      {"held", kFile, false, false, true, kErrPathFileAccess},
      {"folder", kFolder, false, false, false, kErrPathFileAccess},
      {"link", kLinkToFile, false, false, false, kErrPathFileAccess},
      {"link to nothing", kBrokenLink, false, false, false, kErrPathFileAccess},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        Outcome([&] { CheckWriteTarget(c.target, kPath, c.fail_if_exists, c.same_as_source, Held(c.held)); }),
        c.expected)
        << c.label;
  }
}

TEST(RuleChecksTest, AppendingDeletingAndReplacing) {
  struct Case {
    const char* label;
    // The checks share one signature, so one table can drive them and show where they differ.
    // Hidden stops a whole write but not an append, and deleting a link to a file passes although
    // its target is read-only and held.
    std::function<void(const Entry&, const std::string&, const HeldQuery&)> check;
    Entry entry;
    bool held;
    long expected;
  } cases[] = {
      {"append creates", CheckAppendTarget, kMissing, false, 0},
      {"append to a hidden log", CheckAppendTarget, kHidden, false, 0},
      {"append to read-only", CheckAppendTarget, kReadOnly, false, kErrPermissionDenied},
      {"append to held", CheckAppendTarget, kFile, true, kErrPathFileAccess},
      {"append through a link", CheckAppendTarget, kBrokenLink, false, kErrPathFileAccess},
      {"delete a file", CheckDelete, kFile, false, 0},
      {"delete read-only", CheckDelete, kReadOnly, false, kErrPermissionDenied},
      {"delete held", CheckDelete, kFile, true, kErrPathFileAccess},
      {"delete a folder", CheckDelete, kFolder, false, kErrPathFileAccess},
      {"delete a link to a read-only file", CheckDelete, kLinkToFile, true, 0},
      {"delete a link to a folder", CheckDelete, kLinkToFolder, false, kErrPathFileAccess},
      {"replacement", CheckReplacement, kFile, false, 0},
      {"held replacement", CheckReplacement, kFile, true, kErrPathFileAccess},
      {"replacement link", CheckReplacement, kLinkToFile, false, kErrPathFileAccess},
      {"replace nothing", CheckReplaced, kMissing, true, 0},
      {"replace read-only", CheckReplaced, kReadOnly, false, kErrPermissionDenied},
      {"replace held", CheckReplaced, kFile, true, kErrPathFileAccess},
      {"replace a link", CheckReplaced, kBrokenLink, false, kErrPathFileAccess},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Outcome([&] { c.check(c.entry, kPath, Held(c.held)); }), c.expected) << c.label;
}

TEST(RuleChecksTest, RenamingNeverReplacesButChangesLetterCase) {
  bool case_change = false;
  EXPECT_EQ(Outcome([&] { case_change = CheckMove(kFile, kPath, Held(false), kMissing, false, "C:\\x"); }),
            0);
  EXPECT_FALSE(case_change);
  // The target name exists, yet with the fifth argument true it is no obstacle, and the returned
  // flag becomes true.
  EXPECT_EQ(Outcome([&] { case_change = CheckMove(kFile, kPath, Held(false), kFile, true, kPath); }), 0);
  EXPECT_TRUE(case_change);
  // Here kPath is the target, so the refusal has to name the target and not the source.
  EXPECT_EQ(Outcome([&] { CheckMove(kFile, "C:\\a", Held(false), kBrokenLink, false, kPath); }),
            kErrFileExists);
  EXPECT_EQ(Outcome([&] { CheckMove(kFile, kPath, Held(true), kMissing, false, "C:\\x"); }),
            kErrPathFileAccess);
  // A folder or a link moves even while something holds what it reaches.
  EXPECT_EQ(Outcome([&] { CheckMove(kFolder, kPath, Held(true), kMissing, false, "C:\\x"); }), 0);
}

TEST(RuleChecksTest, AttributesFollowWhatTheNameReaches) {
  EXPECT_EQ(AttributesOf(kFile), kAttrArchive);
  EXPECT_EQ(AttributesOf(kReadOnly), kAttrArchive | kAttrReadOnly);
  EXPECT_EQ(AttributesOf(kHidden), kAttrArchive | kAttrHidden);
  // The folder is marked read-only, but neither that nor the archive bit shows in the result.
  EXPECT_EQ(AttributesOf(Entry{.exists = true, .folder = true, .read_only = true}), kAttrDirectory);
  EXPECT_EQ(AttributesOf(kLinkToFile), kAttrArchive | kAttrReadOnly | kAttrReparsePoint);
  EXPECT_EQ(AttributesOf(kLinkToFolder), kAttrDirectory | kAttrReparsePoint);
  // With nothing behind it, a link gets the archive bit as a file would, beside its own reparse
  // bit.
  EXPECT_EQ(AttributesOf(Entry{.link = true, .hidden = true}),
            kAttrReparsePoint | kAttrArchive | kAttrHidden);
  EXPECT_TRUE(IsHiddenName(".halv-tmp-abc"));
  EXPECT_FALSE(IsHiddenName("Halvora.mdb"));
  // An empty name has no first character to look at and must count as not hidden.
  EXPECT_FALSE(IsHiddenName(""));
}

}  // namespace
}  // namespace halv::platform
