// Archives are outside input: destinations that leave the installation
// folder, links that lead out of it, truncated records, corrupt streams and
// over-long names are refused with their reason, and nothing is written.

#include <gtest/gtest.h>
#include <unistd.h>

#include "installer/ORV_Archive.h"
#include "installer/ORV_ArchiveWriter.h"
#include "platform/Orv_MessageBox.h"
#include "tests/installer/ArchiveTestUtil.h"
#include "tests/support/ScratchDir.h"

using namespace orv_test;

namespace {

// An installation folder and a folder beside it that nothing may reach.
class SafeFormsTest : public ::testing::Test {
 protected:
  // Installs the one entry of an archive with the given destination.
  bool Install(const std::string& destination, std::string& why) {
    Bytes arch;
    // The writer accepts destinations such as ../x, so the refusals tested through this helper
    // come from InstallEntry.
    EXPECT_TRUE(Orv_AppendArchiveRecord(arch, "x", destination, 0, BytesOf("payload")));
    // The archive lies in a folder of its own, which lets the tests demand that the target folder
    // stays completely empty.
    WriteBytes(m_Source.File("setup.arch"), arch);
    ORV_Archive archive;
    EXPECT_TRUE(archive.OpenArchiveFile(m_Source.File("setup.arch").c_str(), 0, &why)) << why;
    return archive.InstallEntry(*archive.Entries()[0], m_Target.Path(), &why);
  }
  // Opens an archive file of the given bytes.
  bool OpenBytes(const Bytes& bytes, ORV_Archive& archive, std::string& why) {
    // The caller owns the archive object and can still look at its entries after a failed opening.
    WriteBytes(m_Source.File("setup.arch"), bytes);
    return archive.OpenArchiveFile(m_Source.File("setup.arch").c_str(), 0, &why);
  }

  ScratchDir m_Source, m_Target, m_Outside;
  // Yes answers are ready, so a question would not stop a wrong write by itself. Tests that expect
  // a refusal also check that no question was asked.
  ORV_ScriptedResponder m_Responder{{ORV_IDYES, ORV_IDYES}};
  // Takes the address of m_Responder, so it has to stay declared after it: built later and
  // destroyed earlier.
  ORV_ScopedResponder m_Scope{&m_Responder};
};

}  // namespace

TEST_F(SafeFormsTest, DestinationsThatLeaveTheFolderAreRefused) {
  const std::string outside = m_Outside.File("x");
  // An empty reason marks a destination that must install. A single dot is refused like two dots,
  // %p needs a separator and a step behind it, and a step may have 200 bytes but not 201.
  const struct {
    std::string destination, reason;
  } cases[] = {
      {"../x", "does not begin with %p"},
      {"/etc/x", "does not begin with %p"},
      {outside, "does not begin with %p"},
      {"%p/../x", "steps out"},
      {"%p\\..\\x", "steps out"},
      {"%p/a/../../x", "steps out"},
      {"%p/./x", "steps out"},
      {"%p//x", "empty step"},
      {"%p/x/", "empty step"},
      {"%p", "does not begin with %p"},
      {"%px", "does not begin with %p"},
      {"%p/%p/x", "more than once"},
      {"%p/" + std::string(201, 'n'), "longer than 200 bytes"},
      {"%p/" + std::string(200, 'n'), ""},  // the longest step is fine
  };
  for (const auto& c : cases) {
    std::string why;
    const bool installed = Install(c.destination, why);
    // The accepted case has to stay last in the table: the folders are shared by the cases, and
    // its installed file would break the empty-folder check of any case after it.
    if (c.reason.empty()) {
      EXPECT_TRUE(installed) << why;
      continue;
    }
    EXPECT_FALSE(installed) << c.destination;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.destination << ": " << why;
    EXPECT_EQ(m_Target.EntryCount(), 0u) << c.destination;
    EXPECT_EQ(m_Outside.EntryCount(), 0u) << c.destination;
  }
  EXPECT_TRUE(m_Responder.Messages().empty());
}

TEST_F(SafeFormsTest, ALinkInTheFolderThatLeadsOutIsNotFollowed) {
  // One link names a folder outside and two name files that do not exist. A missing target must be
  // refused as well, because creating a file through such a link would place it outside.
  ASSERT_EQ(symlink(m_Outside.Path().c_str(), (m_Target.Path() + "/plugins").c_str()), 0);
  ASSERT_EQ(symlink(m_Outside.File("file").c_str(), (m_Target.Path() + "/file").c_str()), 0);
  ASSERT_EQ(symlink("../../nowhere/file", (m_Target.Path() + "/dangling").c_str()), 0);
  // The sub folder does not exist either, so the refusal has to come before missing folders are
  // made, or one would appear outside.
  for (const char* destination : {"%p/plugins/x", "%p/plugins/sub/x", "%p/file", "%p/dangling"}) {
    std::string why;
    EXPECT_FALSE(Install(destination, why)) << destination;
    EXPECT_NE(why.find("leads out"), std::string::npos) << destination << ": " << why;
    EXPECT_EQ(m_Outside.EntryCount(), 0u) << destination;
  }
  EXPECT_TRUE(m_Responder.Messages().empty());
}

TEST_F(SafeFormsTest, ALinkThatStaysInsideTheFolderIsFollowed) {
  ASSERT_EQ(mkdir((m_Target.Path() + "/real").c_str(), 0777), 0);
  // The link text is relative and resolves to the folder "real" beside it, so the payload must
  // turn up there.
  ASSERT_EQ(symlink("real", (m_Target.Path() + "/plugins").c_str()), 0);
  std::string why;
  ASSERT_TRUE(Install("%p/plugins/x", why)) << why;
  EXPECT_EQ(ReadBytes(m_Target.Path() + "/real/x"), BytesOf("payload"));
}

TEST_F(SafeFormsTest, ATruncatedArchiveIsRefusedWhereverItIsCut) {
  Bytes whole;
  ASSERT_TRUE(Orv_AppendArchiveRecord(whole, "a.txt", "%p/a.txt", 0, BytesOf(std::string(500, 'a'))));
  const size_t firstEnd = whole.size();
  ASSERT_TRUE(Orv_AppendArchiveRecord(whole, "b.txt", "%p/b.txt", 0, NoiseBytes(64)));
  // Starts one byte into the second record, since a cut exactly at firstEnd leaves a complete
  // archive of one record. The cuts run through the numbers, both texts and the data up to the
  // last byte but one.
  for (size_t cut = firstEnd + 1; cut < whole.size(); ++cut) {
    ORV_Archive archive;
    std::string why;
    EXPECT_FALSE(OpenBytes(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)), archive, why)) << cut;
    EXPECT_NE(why.find("ends inside"), std::string::npos) << cut << ": " << why;
    // The complete first record is dropped too: a failed opening leaves no partial list.
    EXPECT_TRUE(archive.Entries().empty()) << cut;
  }
  ORV_Archive archive;
  std::string why;
  EXPECT_TRUE(OpenBytes(whole, archive, why)) << why;
  EXPECT_EQ(archive.Entries().size(), 2u);
}

TEST_F(SafeFormsTest, ACorruptStreamSpoilsOnlyItsEntryAndWritesNothing) {
  Bytes arch;
  ASSERT_TRUE(Orv_AppendArchiveRecord(arch, "bad.txt", "%p/bad.txt", 0, BytesOf(std::string(800, 'b'))));
  // A zlib stream ends with a four-byte checksum, and this changes its second byte. It must happen
  // before the next record is appended, because the position is counted from the end.
  arch[arch.size() - 3] ^= 0x55;  // in the stream's checksum
  ASSERT_TRUE(Orv_AppendArchiveRecord(arch, "good.txt", "%p/good.txt", 0, BytesOf(std::string(800, 'g'))));
  ORV_Archive archive;
  std::string why;
  // Opening succeeds because the damage lies within the stream and not in the record's layout; it
  // comes to light when the entry is inflated.
  ASSERT_TRUE(OpenBytes(arch, archive, why)) << why;
  EXPECT_FALSE(archive.EntryAvailable("bad.txt"));
  EXPECT_FALSE(archive.InstallEntry(*archive.FindEntry("bad.txt"), m_Target.Path(), &why));
  EXPECT_NE(why.find("corrupt"), std::string::npos) << why;
  EXPECT_EQ(m_Target.EntryCount(), 0u);
  ASSERT_TRUE(archive.InstallEntry(*archive.FindEntry("good.txt"), m_Target.Path(), &why)) << why;
  EXPECT_EQ(ReadBytes(m_Target.File("good.txt")), BytesOf(std::string(800, 'g')));
}

TEST_F(SafeFormsTest, MalformedRecordsAreRefusedWithTheirReason) {
  Bytes unterminated = HandRecord(1, 1, std::string(254, 'n'), "%p/x", BytesOf("x"));
  // The name starts at byte 13, behind the numbers and the length byte, so the zero after its 254
  // letters is at 13 + 254 = 267, which is 12 + 255.
  unterminated[12 + 255] = 'n';  // the name's zero
  // Sizes are tested from two sides. 0x3fffffff is one below 1 GiB and passes that limit, but four
  // stored bytes cannot unpack to so much. 0x80000000 is 2 GiB, given as both sizes so that the
  // record counts as raw, and must be refused for its size although its data is missing too.
  const struct {
    const char* label;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"name with a folder", HandRecord(1, 1, "../x", "%p/x", BytesOf("x")), "plain file name"},
      {"absolute name", HandRecord(1, 1, "/etc/x", "%p/x", BytesOf("x")), "plain file name"},
      {"dot-dot name", HandRecord(1, 1, "..", "%p/x", BytesOf("x")), "plain file name"},
      {"empty name", HandRecord(1, 1, "", "%p/x", BytesOf("x")), "plain file name"},
      {"unterminated name", unterminated, "zero-terminated"},
      {"zero inside the name", HandRecord(1, 1, std::string("a\0b", 3), "%p/x", BytesOf("x")), "zero-terminated"},
      {"huge unpacked size", HandRecord(0x3fffffff, 4, "a.txt", "%p/a.txt", BytesOf("abcd")), "claims"},
      {"over 1 GiB", HandRecord(0x80000000u, 0x80000000u, "a.txt", "%p/a.txt", {}), "larger than 1 GiB"},
  };
  for (const auto& c : cases) {
    ORV_Archive archive;
    std::string why;
    EXPECT_FALSE(OpenBytes(c.bytes, archive, why)) << c.label;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.label << ": " << why;
    EXPECT_TRUE(archive.Entries().empty()) << c.label;
  }
  // A zero name length.
  Bytes zeroLength = HandRecord(1, 1, "a", "%p/a", BytesOf("x"));
  // Byte 12 is the name's length, directly behind the three numbers. The length includes the final
  // zero, so even an empty name has length 1 and 0 is invalid.
  zeroLength[12] = 0;
  ORV_Archive archive;
  std::string why;
  EXPECT_FALSE(OpenBytes(zeroLength, archive, why));
  EXPECT_NE(why.find("length 0"), std::string::npos) << why;
}

// The length byte counts the final zero, so 254 characters give 255 and fit, while 255 would need
// 256. For destinations the three characters of %p/ count too: 3 + 252 is too long, 3 + 251 fits.
TEST_F(SafeFormsTest, TheWriterRefusesNamesItCannotExpress) {
  Bytes arch;
  std::string why;
  EXPECT_FALSE(Orv_AppendArchiveRecord(arch, std::string(255, 'n'), "%p/x", 0, {}, &why));
  EXPECT_NE(why.find("254"), std::string::npos) << why;
  EXPECT_FALSE(Orv_AppendArchiveRecord(arch, "x", "%p/" + std::string(252, 'd'), 0, {}, &why));
  EXPECT_FALSE(Orv_AppendArchiveRecord(arch, "dir/x", "%p/x", 0, {}, &why));
  // The refused calls must leave the buffer as it was, or a partial record would spoil what is
  // appended next.
  EXPECT_TRUE(arch.empty());
  EXPECT_TRUE(Orv_AppendArchiveRecord(arch, std::string(254, 'n'), "%p/" + std::string(251, 'd'), 0, {}, &why));
}

TEST_F(SafeFormsTest, ABrokenAppendedArchiveIsAnErrorNotAFallBackToLooseFiles) {
  Bytes program = BytesOf("program");
  ASSERT_TRUE(Orv_PadProgram(program));
  // The record promises 100 stored bytes, but 21 follow.
  const Bytes record = HandRecord(100, 100, "a.txt", "%p/a.txt", BytesOf("only part of the data"));
  program.insert(program.end(), record.begin(), record.end());
  WriteBytes(m_Source.File("setup"), program);
  // A valid loose entry is on offer, so a reader that fell back to it would succeed and fail the
  // test.
  WriteBytes(m_Source.File("setup.ini"), BytesOf("[Setup]\nFile0=0:a.txt:%p/a.txt\n"));
  ORV_Archive archive;
  std::string why;
  EXPECT_FALSE(archive.Open(m_Source.File("setup").c_str(), m_Source.Path().c_str(), &why));
  // The offset in the reason is where the record begins, not where the data runs out.
  EXPECT_NE(why.find("ends inside the data of \"a.txt\" at offset 102400"), std::string::npos) << why;
  EXPECT_TRUE(archive.Entries().empty());
}
