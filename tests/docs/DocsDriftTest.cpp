// The manual pages and the bash completion against the programs as built: every command, option
// and exit status that a program's --help prints must be in its manual page and in the
// completion's answers, and nothing may be documented or completed that the program does not
// have. Each failure names what is missing where.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kBin = RADVEX_BIN_DIR;
const std::string kManDir = std::string(RADVEX_SOURCE_DIR) + "/packaging/man/";
const std::string kCompletion = std::string(RADVEX_SOURCE_DIR) + "/packaging/completion/radvex-cli";
const std::string kBashCompletion = "/usr/share/bash-completion/bash_completion";

using Names = std::set<std::string>;

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Standard output of a shell command line.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            out.append(buffer.data(), n);
        pclose(pipe);
    }
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Options named in a text: words that begin with - or -- after a space, a bracket, a bar or a
// comma, so that "read-back" or "K-1" are not taken for options.
Names OptionsIn(const std::string& text) {
    static const std::regex option(R"((^|[\s\[|(,])(--?[a-zA-Z][a-zA-Z0-9-]*))");
    Names found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        found.insert((*it)[2]);
    return found;
}

// Adds "WHERE lacks X (SOURCE has it)" for every name of `want` not in `have`, and "WHERE has X,
// which SOURCE does not" for every name of `have` not in `want` and not in `alsoAllowed`.
void Compare(std::vector<std::string>& problems, const Names& want, const std::string& source,
             const Names& have, const std::string& where, const Names& alsoAllowed = {}) {
    for (const std::string& name : want)
        if (!have.count(name))
            problems.push_back(where + " lacks " + name + " (" + source + " has it)");
    for (const std::string& name : have)
        if (!want.count(name) && !alsoAllowed.count(name))
            problems.push_back(where + " has " + name + ", which " + source + " does not");
}

std::string Report(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& p : problems) text += "\n  " + p;
    return text;
}

// A manual page, read from its roff source.
struct ManPage {
    std::map<std::string, std::string> sections;   // .SH name -> text, macros stripped
    std::map<std::string, Names> synopsisOptions;  // command -> options in its line
    Names optionTags;                              // options of the OPTIONS entries
    Names exitCodes;                               // the EXIT STATUS entries
};

std::string Plain(std::string line) {
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
    line = std::regex_replace(line, std::regex(R"(^\.(B|I|BI|IB|BR|RB|IR|RI)\s+)"), "");
    line = std::regex_replace(line, std::regex("\""), "");
    return line;
}

ManPage ReadManPage(const std::string& name, const std::string& program) {
    ManPage page;
    std::ifstream in(kManDir + name);
    std::string section, synopsisLine;
    bool tag = false;  // the line after .TP is the entry's tag
    auto endSynopsisLine = [&] {
        std::istringstream words(synopsisLine);
        std::string first, second;
        words >> first >> second;
        if (first == program && !second.empty() &&
            std::islower(static_cast<unsigned char>(second[0])))
            page.synopsisOptions[second] = OptionsIn(synopsisLine);
        synopsisLine.clear();
    };
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".SH ", 0) == 0) {
            if (section == "SYNOPSIS") endSynopsisLine();
            section = Plain(line.substr(4));
            continue;
        }
        if (line.rfind(".TP", 0) == 0) {
            tag = true;
            continue;
        }
        const std::string text = Plain(line);
        if (tag && section == "OPTIONS")
            for (const auto& o : OptionsIn(text)) page.optionTags.insert(o);
        if (tag && section == "EXIT STATUS") page.exitCodes.insert(text);
        tag = false;
        if (section == "SYNOPSIS") {
            if (line.rfind(".br", 0) == 0)
                endSynopsisLine();
            else
                synopsisLine += " " + text;
        }
        if (line.rfind(".", 0) != 0 || text != line) page.sections[section] += text + "\n";
    }
    return page;
}

// Options a page names in the parts that describe the program (not in its examples, which
// run other programs too).
Names OptionsDocumented(const ManPage& page) {
    Names names;
    for (const char* section : {"SYNOPSIS", "DESCRIPTION", "OPTIONS"}) {
        auto it = page.sections.find(section);
        if (it != page.sections.end())
            for (const auto& o : OptionsIn(it->second)) names.insert(o);
    }
    return names;
}

// radvex-cli's usage: each command with the options of its own --help, and the exit statuses.
struct CliUsage {
    std::map<std::string, Names> commands;
    std::map<std::string, std::string> usage;  // command -> its usage after the name
    Names globalOptions;
    Names exitCodes;
};

CliUsage ReadCliUsage() {
    CliUsage cli;
    const std::string program = kBin + "/radvex-cli";
    static const std::regex commandLine(R"(^  radvex-cli (\S+)(.*)$)");
    static const std::regex exitLine(R"(^  (\d+)\s)");
    bool exits = false;
    for (const std::string& line : Lines(Output(Quote(program) + " --help"))) {
        std::smatch m;
        if (line == "exit codes:") exits = true;
        if (exits && std::regex_search(line, m, exitLine)) cli.exitCodes.insert(m[1]);
        if (exits || !std::regex_match(line, m, commandLine)) continue;
        const std::string name = m[1];
        if (std::islower(static_cast<unsigned char>(name[0]))) {
            cli.commands[name] = {};
        } else {
            for (const auto& o : OptionsIn(line)) cli.globalOptions.insert(o);
        }
    }
    for (auto& [name, options] : cli.commands) {
        const std::string help = Output(Quote(program) + " " + name + " --help");
        const std::string prefix = "usage: radvex-cli " + name;
        // The usage line, and the more indented lines that continue a long one.
        std::string joined;
        for (const std::string& line : Lines(help)) {
            if (!joined.empty() && line.rfind("    ", 0) != 0) break;
            joined += line + " ";
        }
        cli.usage[name] = joined.rfind(prefix, 0) == 0 ? joined.substr(prefix.size()) : "";
        options = OptionsIn(cli.usage[name]);
        options.erase("--help");
        options.erase("-h");
    }
    return cli;
}

// Asks the installed completion function, as bash does on Tab, for the last of `words` (the
// first is the program); answers in `dir`.
Names Complete(const std::vector<std::string>& words, const std::string& dir) {
    std::string line;
    for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
    const std::string script =
        "source " + Quote(kBashCompletion) + " && source " + Quote(kCompletion) + " && cd " +
        Quote(dir) +
        " && COMP_WORDS=(\"$@\") && COMP_CWORD=$(($# - 1)) && COMP_LINE=" + Quote(line) +
        " && COMP_POINT=${#COMP_LINE} && COMPREPLY=() && "
        "_radvex_cli radvex-cli \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"; "
        "printf '%s\\n' \"${COMPREPLY[@]}\"";
    std::string command = "bash --norc --noprofile -c " + Quote(script) + " bash";
    for (const std::string& w : words) command += " " + Quote(w);
    Names answers;
    for (const std::string& a : Lines(Output(command)))
        if (!a.empty()) answers.insert(a);
    return answers;
}

// A folder of the test's own, for the completion to list files in.
class ScratchDir {
public:
    ScratchDir() : path_(fs::temp_directory_path() / ("radvex-docs-" + std::to_string(getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string Shown(const std::vector<std::string>& words) {
    std::string text = "radvex-cli";
    for (std::size_t i = 1; i < words.size(); ++i)
        text += " " + (words[i].empty() ? "<Tab>" : words[i]);
    return text;
}

TEST(DocsDriftTest, CliManualPageHasEveryCommandOptionAndExitStatusOfTheProgram) {
    const CliUsage cli = ReadCliUsage();
    ASSERT_FALSE(cli.commands.empty()) << "radvex-cli --help lists no commands";
    const ManPage page = ReadManPage("radvex-cli.1", "radvex-cli");
    std::vector<std::string> problems;

    Names helpCommands, manCommands;
    for (const auto& [name, options] : cli.commands) helpCommands.insert(name);
    for (const auto& [name, options] : page.synopsisOptions) manCommands.insert(name);
    Compare(problems, helpCommands, "radvex-cli --help", manCommands,
            "the SYNOPSIS section of radvex-cli(1)");

    Names every = cli.globalOptions;
    for (const auto& [name, options] : cli.commands) {
        every.insert(options.begin(), options.end());
        auto it = page.synopsisOptions.find(name);
        if (it == page.synopsisOptions.end()) continue;
        Compare(problems, options, "radvex-cli " + name + " --help", it->second,
                "the SYNOPSIS line of '" + name + "' in radvex-cli(1)");
    }
    for (const std::string& option : every)
        if (!page.optionTags.count(option))
            problems.push_back("the OPTIONS section of radvex-cli(1) has no entry for " + option +
                               " (radvex-cli --help has it)");
    for (const std::string& option : OptionsDocumented(page))
        if (!every.count(option) && option != "-h")
            problems.push_back("radvex-cli(1) names " + option +
                               ", which neither radvex-cli --help nor any COMMAND --help lists");
    Compare(problems, cli.exitCodes, "radvex-cli --help", page.exitCodes,
            "the EXIT STATUS section of radvex-cli(1)");
    EXPECT_TRUE(problems.empty()) << Report(problems);
}

TEST(DocsDriftTest, CompletionOffersEveryCommandAndEveryOptionOfEachCommand) {
    ASSERT_TRUE(fs::exists(kBashCompletion)) << "bash-completion is not installed";
    const CliUsage cli = ReadCliUsage();
    ASSERT_FALSE(cli.commands.empty()) << "radvex-cli --help lists no commands";
    const std::string program = kBin + "/radvex-cli";
    const ScratchDir scratch;
    const std::string dir = scratch.path();
    std::vector<std::string> problems;

    Names commands = cli.globalOptions;
    commands.erase("-h");
    for (const auto& [name, options] : cli.commands) commands.insert(name);
    Compare(problems, commands, "radvex-cli --help", Complete({program, ""}, dir),
            "the completion of 'radvex-cli <Tab>'");
    for (const auto& [name, options] : cli.commands)
        Compare(problems, options, "radvex-cli " + name + " --help",
                Complete({program, name, "-"}, dir),
                "the completion of 'radvex-cli " + name + " -<Tab>'");
    EXPECT_TRUE(problems.empty()) << Report(problems);
}

// Each file argument of a command's usage (FILE.qmd, OUT.csv, ...) completes with the files of
// its extension, whatever comes before it.
TEST(DocsDriftTest, CompletionOffersTheFilesOfEachCommandsArguments) {
    ASSERT_TRUE(fs::exists(kBashCompletion)) << "bash-completion is not installed";
    const CliUsage cli = ReadCliUsage();
    const std::string program = kBin + "/radvex-cli";
    const ScratchDir scratch;
    const fs::path& dir = scratch.path();
    std::vector<std::string> problems;
    for (const auto& [name, usage] : cli.usage) {
        // The usage without brackets and bars: options, their upper-case values, file arguments.
        std::istringstream in(std::regex_replace(usage, std::regex(R"([\[\]|])"), " "));
        std::vector<std::string> tokens{std::istream_iterator<std::string>(in), {}};
        for (std::string& token : tokens)  // "PATH..." is a placeholder that may repeat
            if (token.size() > 3 && token.compare(token.size() - 3, 3, "...") == 0)
                token.resize(token.size() - 3);
        std::vector<std::string> words{program, name};
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const std::string& token = tokens[i];
            if (token[0] == '-') {
                if (i + 1 < tokens.size() &&
                    std::regex_match(tokens[i + 1], std::regex("[A-Z][A-Z0-9_:]*")))
                    ++i;
                continue;
            }
            const auto dot = token.rfind('.');
            if (dot == std::string::npos) continue;
            const std::string sample = "sample" + token.substr(dot);
            std::ofstream(dir / sample).put('\n');
            std::vector<std::string> asked = words;
            asked.push_back("");
            if (!Complete(asked, dir).count(sample))
                problems.push_back("the completion of '" + Shown(asked) + "' (" + token +
                                   ") does not offer " + sample);
            words.push_back(sample);
        }
    }
    EXPECT_TRUE(problems.empty()) << Report(problems);
}

// radvex-sim and radvex: the options of --help against the OPTIONS entries of the page.
TEST(DocsDriftTest, SimulatorAndDesktopManualPagesHaveEveryOptionOfTheirHelp) {
    std::vector<std::string> problems;
    for (const std::string program : {"radvex-sim", "radvex"}) {
        Names help = OptionsIn(Output(Quote(kBin + "/" + program) + " --help"));
        ASSERT_FALSE(help.empty()) << program << " --help lists no options";
        const ManPage page = ReadManPage(program + ".1", program);
        // --help and -h are answered by every program, listed in its usage or not.
        Compare(problems, help, program + " --help", page.optionTags,
                "the OPTIONS section of " + program + "(1)", {"--help", "-h"});
        help.insert({"--help", "-h"});
        for (const std::string& option : OptionsDocumented(page))
            if (!help.count(option))
                problems.push_back(program + "(1) names " + option + ", which " + program +
                                   " --help does not list");
    }
    EXPECT_TRUE(problems.empty()) << Report(problems);
}

}  // namespace
