// strReplace, runScript and alert against the host's scripting engine.
#include "ScriptRunner.h"
#include "ShellFixture.h"

using namespace vmhost;
using namespace vmtest;

namespace {

// Each case traces one left-to-right pass. In "aaa" with "aa", the match at 0 becomes "b" and the
// leftover "a" cannot match, giving "ba" and a count of 1. In "aaa" with "a" to "aa", each of the
// three matches is replaced once, so the six a's show that inserted text is not searched again.
TEST(StrReplace, ReplacesLeftToRightWithoutSearchingInsertedText)
{
    struct Case {
        std::string text, search, replacement, expected;
        A_long count;
    };
    const Case cases[] = {
        {"aaa", "a", "aa", "aaaaaa", 3}, {"aaaa", "aa", "b", "bb", 2}, {"aaa", "aa", "b", "ba", 1},
        {"abc", "x", "y", "abc", 0},     {"a.b.c", ".", "", "abc", 2}, {"", "a", "b", "", 0},
        {"abc", "", "y", "abc", 0}, // an empty search would never end
    };
    for (const Case& c : cases) {
        // strReplace edits its argument in place and returns the count, so each case works on a
        // copy.
        std::string text = c.text;
        EXPECT_EQ(strReplace(text, c.search, c.replacement), c.count) << c.text << " " << c.search;
        EXPECT_EQ(text, c.expected);
    }
}

class ScriptTest : public ShellTest {
  protected:
    // Ends the previous scope before MakeHost replaces host_, so a scope does not outlive the host
    // it was made from. in_data_ is then rebuilt from the new host.
    Host& ScriptHost(App app = App::AfterEffects)
    {
        scope_.reset();
        Host& host = MakeHost(app);
        scope_ = std::make_unique<HostScope>(host);
        in_data_ = host.MakeInData(nullptr);
        return host;
    }
    // The result starts as "stale" so a test can tell whether runScript wrote it. The failure
    // cases expect it emptied; the Premiere case expects it left alone.
    std::string Run(const std::string& script, std::string result = "stale")
    {
        runScript(&in_data_, script, result);
        return result;
    }
    // Lists the script text of every run the host recorded, in order, so tests can check exactly
    // what was handed over.
    std::vector<std::string> Scripts() const
    {
        std::vector<std::string> scripts;
        for (const ScriptRun& run : host_->Scripts().Runs())
            scripts.push_back(run.script);
        return scripts;
    }

    std::unique_ptr<HostScope> scope_;
    PF_InData in_data_{};
};

TEST_F(ScriptTest, RunScriptReturnsTheScriptsTextAndFreesItsHandle)
{
    Host& host = ScriptHost();
    host.Scripts().SetAnswer("42");
    EXPECT_EQ(Run("6 * 7"), "42");
    const std::vector<ScriptRun> runs = host.Scripts().Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].script, "6 * 7");
    // Checks the flags the host saw on the run: plugin id 0, text not in platform encoding, and no
    // request for error text.
    EXPECT_EQ(runs[0].plugin_id, 0);
    EXPECT_FALSE(runs[0].platform_encoding);
    EXPECT_FALSE(runs[0].error_text_asked);
    // This also shows that the result handle the host allocated was freed after its text was read.
    ExpectNothingOutstanding(host);
}

// A script is handed over whole or not at all.
TEST_F(ScriptTest, AScriptTheBufferCannotHoldWholeIsNotRun)
{
    struct Case {
        const char* name;
        std::string script;
        bool runs;
    };
    // 16381 characters is the longest script that runs. One more character, or an embedded NUL
    // that would end the text early, means nothing runs and the result is emptied.
    const Case cases[] = {
        {"16381 characters", std::string(16381, 'x'), true},
        {"16382 characters", std::string(16382, 'x'), false},
        {"20000 characters", std::string(20000, 'x'), false},
        {"NUL at 10", std::string("0123456789\0alert(1)", 19), false},
        {"NUL at the end", std::string("1\0", 2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host& host = ScriptHost();
        host.Scripts().SetAnswer("done");
        EXPECT_EQ(Run(c.script), c.runs ? "done" : "");
        EXPECT_EQ(Scripts(), c.runs ? std::vector{c.script} : std::vector<std::string>{});
        ExpectNothingOutstanding(host);
    }
}

TEST_F(ScriptTest, AFailedScriptOrAnUnreadableResultGivesAnEmptyResult)
{
    struct Case {
        const char* name;
        std::function<void(Host&)> arrange;
    };
    // Each arrangement overrides the answer set just before it: a script error code 7 with partial
    // text, the host refusing the call, or the result handle failing to lock or locking to a null
    // address.
    const Case cases[] = {
        {"script error", [](Host& h) { h.Scripts().SetAnswer("half done", 7); }},
        {"host refuses the script", [](Host& h) { h.Calls().Fail("AEGP_ExecuteScript"); }},
        {"lock fails", [](Host& h) { h.Calls().Fail("AEGP_LockMemHandle"); }},
        {"lock gives no address",
         [](Host& h) { h.Calls().Fail("AEGP_LockMemHandle", {.null_result = true}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host& host = ScriptHost();
        host.Scripts().SetAnswer("text");
        c.arrange(host);
        EXPECT_EQ(Run("go()"), "");
        ExpectNothingOutstanding(host);
    }
}

TEST_F(ScriptTest, InPremiereNothingRunsAndTheResultIsKept)
{
    Host& host = ScriptHost(App::Premiere);
    EXPECT_EQ(Run("go()", "kept"), "kept");
    alert(&in_data_, "hello");
    // No host call at all is logged, and the caller's result survives untouched.
    EXPECT_TRUE(host.Calls().Entries().empty());
    ExpectNothingOutstanding(host);
}

// A missing suite ends the call before the script runs, so no result handle is stranded.
TEST_F(ScriptTest, WithoutEitherSuiteRunScriptThrows516AndRunsNothing)
{
    const std::pair<const char*, int32_t> suites[] = {
        {kAEGPUtilitySuite, kAEGPUtilitySuiteVersion11},
        {kAEGPMemorySuite, kAEGPMemorySuiteVersion1},
    };
    for (const auto& [name, version] : suites) {
        SCOPED_TRACE(name);
        Host& host = ScriptHost();
        host.Scripts().SetAnswer("text");
        host.SetSuiteMissing(name, version);
        std::string result = "kept";
        // ThrownCode catches what runScript throws and returns its error code. The result keeps
        // "kept" because the throw comes before anything is written.
        EXPECT_EQ(ThrownCode([&] { runScript(&in_data_, "go()", result); }),
                  PF_Err_BAD_CALLBACK_PARAM);
        EXPECT_EQ(result, "kept");
        EXPECT_TRUE(host.Scripts().Runs().empty());
        ExpectNothingOutstanding(host);
    }
}

TEST_F(ScriptTest, AlertHandsTheHostOneWellFormedLiteral)
{
    struct Case {
        std::string message, script;
    };
    const Case cases[] = {
        {"", "alert('');"},
        {"it's", "alert('it\"s');"},
        {"one\r\ntwo", "alert('one\\r\\ntwo');"},
        {"a\tb", "alert('a b');"},
        {"ends in \\", "alert('ends in \\\\');"},
        {"C:\\new\\r", "alert('C:\\\\new\\\\r');"},
        {std::string("a\0b\0", 4), "alert('ab');"},
        {"x\xE2\x80\xA8y\xE2\x80\xA9", "alert('x\\u2028y\\u2029');"},
        {"gr\xC3\xBC\xC3\x9F", "alert('gr\xC3\xBC\xC3\x9F');"}, // other UTF-8 passes as it is
    };
    for (const Case& c : cases) {
        Host& host = ScriptHost();
        alert(&in_data_, c.message);
        EXPECT_EQ(Scripts(), std::vector{c.script}) << c.message;
        ExpectNothingOutstanding(host);
    }
}

// The literal may hold 16381 - 10 bytes; a longer one is cut before the
// escape or character that would not fit.
TEST_F(ScriptTest, AlertShortensALongMessageBetweenWholeEscapesAndCharacters)
{
    // The 10 bytes are the "alert('" and "');" around the literal.
    const size_t room = kMaxScriptLength - 10;
    const std::string fill(room - 1, 'a');
    struct Case {
        const char* name;
        std::string message, literal;
    };
    const Case cases[] = {
        {"fits exactly", fill + "b", fill + "b"},
        {"plain text", std::string(20000, 'a'), std::string(room, 'a')},
        {"backslash escape", fill + "\\", fill},
        {"line feed escape", fill + "\n", fill},
        {"line separator escape", fill.substr(4) + "\xE2\x80\xA8", fill.substr(4)},
        {"two-byte character", fill + "\xC3\xBC", fill},
        {"three-byte character", fill.substr(1) + "\xE2\x82\xAC", fill.substr(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host& host = ScriptHost();
        alert(&in_data_, c.message);
        EXPECT_EQ(Scripts(), std::vector{"alert('" + c.literal + "');"});
        ExpectNothingOutstanding(host);
    }
}

} // namespace
