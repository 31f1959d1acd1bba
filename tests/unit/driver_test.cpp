// Option matching, the signature scan of the program file and the search
// for the interpreter's own file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// These declarations are written out by hand, so a change to one of the signatures has to be
// repeated here.
int equal(const char *name, const char *word, int minimum);
const char *readSignature(int argc, char **argv);
char *find_interpreter(const char *argv0);

namespace {

namespace fs = std::filesystem;

// The minimum counts the leading characters a word must have, the dash included: for
// "-librarypath" with 4, "-lib" matches and "-li" does not. Any further characters must agree with
// the name too, so "-libx" fails. A double dash counts as one, which leaves "--" too short. With
// -2, two matching characters are enough and the rest is ignored, as "-hx" shows.
TEST(Equal, AbbreviationsAndDoubleDashes) {
    struct Case {
        const char *name, *word;
        int minimum, expected;
    } cases[] = {
        {"-help", "-h", -2, 1},          {"-help", "-hx", -2, 1},
        {"-help", "-help-usage", -2, 1}, {"-help", "--help", -2, 1},
        {"-help", "-x", -2, 0},          {"-enter", "-e", 2, 1},
        {"-execute", "-e", 2, 1},        {"-execute", "-ex", 2, 1},
        {"-enter", "-ex", 2, 0},         {"-librarypath", "-lib", 4, 1},
        {"-librarypath", "-li", 4, 0},   {"-librarypath", "-libx", 4, 0},
        {"-check", "--check", 2, 1},     {"-check", "--c", 2, 1},
        {"-check", "-checks", 2, 0},     {"-?", "-?", 2, 1},
        {"-bind", "-b", 3, 0},           {"-bind", "-bi", 3, 1},
        {"-check", "--", 2, 0},          {"-version", "-", 2, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(equal(c.name, c.word, c.minimum), c.expected) << c.name << " vs " << c.word;
}

// GoogleTest builds a new fixture object for each test, so each gets a folder of its own and
// leftover files cannot affect the next.
class Signature : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the template must be a writable array.
        char templ[] = "/tmp/zuvsigXXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
    }
    void TearDown() override { fs::remove_all(dir); }
    // Binary mode and an explicit length keep the bytes exactly as given, including a NUL inside
    // the text.
    std::string write(const char *name, const std::string &text) {
        fs::path p = dir / name;
        FILE *f = std::fopen(p.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return p.string();
    }
    // All words are stored before any pointer is taken, because growing the vector could move the
    // strings and leave argv dangling. The result is copied into a std::string before the words
    // are destroyed.
    std::string scan(std::initializer_list<std::string> words) {
        std::vector<std::string> args = {"zuv"};
        args.insert(args.end(), words);
        std::vector<char *> argv;
        for (std::string &a : args) argv.push_back(a.data());
        return readSignature((int)argv.size(), argv.data());
    }
};

TEST_F(Signature, FoundInTheFirstKilobyteOfTheFirstFileWord) {
    const std::string def = "application/x-vnd.zuv-app";
    std::string plain = write("plain.zuv", "print 1\n");
    std::string upper = write("upper.zuv", "rem MIMETYPE \"application/x-vnd.upper\"\n");
    std::string lower = write("lower.zuv", "rem mimetype = \"application/x-vnd.lower\" \"x\"\n");
    std::string empty = write("empty.zuv", "rem MimeType \"\"\n");
    std::string one = write("one.zuv", "rem MIMETYPE \"only one quote\n");
    // The keyword starts at offset 1024, the first byte past the part that is scanned.
    std::string late = write("late.zuv", std::string(1024, ' ') + "MIMETYPE \"application/x-late\"\n");
    // Here the keyword is inside the limit but its value is not: the text after the opening quote
    // starts at offset 1010, so only 14 characters fit and the closing quote is never seen.
    std::string edge = write("edge.zuv", std::string(1000, ' ') + "MIMETYPE \"application/x-cut-at-1024\"");
    // The length is passed because a string built from the bare literal would end at the NUL. The
    // 40 bytes reach exactly to the closing quote.
    std::string nul = write("nul.zuv", std::string("rem \0 MIMETYPE \"application/x-after-nul\"", 40));

    EXPECT_EQ(scan({}), def);
    EXPECT_EQ(scan({plain}), def);
    EXPECT_EQ(scan({upper}), "application/x-vnd.upper");
    EXPECT_EQ(scan({lower}), "application/x-vnd.lower");
    // Empty quotes count as a signature that was found, so the result is empty and not the
    // default.
    EXPECT_EQ(scan({empty}), "");
    EXPECT_EQ(scan({one}), def);
    EXPECT_EQ(scan({late}), def);
    EXPECT_EQ(scan({edge}), def);
    EXPECT_EQ(scan({nul}), def);
    // Words starting with "-" are skipped; only the first other word counts.
    EXPECT_EQ(scan({"-infolevel", upper}), "application/x-vnd.upper");
    EXPECT_EQ(scan({plain, upper}), def);
    // A first file that cannot be opened gives the default; the search does not move on to the
    // next word.
    EXPECT_EQ(scan({(dir / "missing.zuv").string(), upper}), def);
}

TEST_F(Signature, InterpreterFoundOnThePath) {
    // fopen creates files without execute permission, so finding this one shows that the search
    // does not ask for that permission.
    std::string self = write("myzuv", "#!\n");
    fs::create_directory(dir / "bin");
    std::string inbin = write("bin/otherzuv", "#!\n");
    const char *old = std::getenv("PATH");
    // The old value is copied because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    std::string path = "/nonexistent:" + dir.string() + ":" + (dir / "bin/").string();
    setenv("PATH", path.c_str(), 1);
    // All four lookups run while the changed PATH is in force; it is put back before any result is
    // checked.
    char *a = find_interpreter("myzuv");
    char *b = find_interpreter("otherzuv");
    char *c = find_interpreter("nowhere-zuv");
    char *d = find_interpreter(self.c_str());
    setenv("PATH", saved.c_str(), 1);
    EXPECT_STREQ(a, (dir / "myzuv").c_str());
    EXPECT_STREQ(b, inbin.c_str()); // the element already ends in "/"
    // A name that is found nowhere comes back as it was given, not as null.
    EXPECT_STREQ(c, "nowhere-zuv");
    EXPECT_STREQ(d, self.c_str());
    // The caller owns each result, even where the text equals the argument, and releases it with
    // free.
    std::free(a), std::free(b), std::free(c), std::free(d);
}

} // namespace
