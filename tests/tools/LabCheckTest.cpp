// noctelle-lab check, run as the built program: the shipped pack is clean, and a copy of it with
// one broken thing of each kind added reports each of them against the file that holds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The code stays -1 when no temporary folder could be made or the command did not exit normally; a
// real exit code is 0 to 255.
struct CheckRun {
    int code = -1;
    std::string out;
};

// A file that cannot be opened gives an empty string rather than an error, so callers notice
// through the text they then fail to find.
std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes the folders on the way and replaces the whole file. The unnamed stream closes at the end
// of its statement, so the text is written out before the checker is started.
void spit(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Changes the first occurrence only. The ASSERT leaves just this function: the test is marked
// failed, but its body goes on.
void replaceIn(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = slurp(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    spit(file, text.replace(at, from.size(), to));
}

// Runs the checker through the shell and gathers its exit code and standard output; error output
// is thrown away. The arguments are pasted in as they stand, so callers quote paths themselves.
CheckRun check(const std::string& args) {
    char tmpl[] = "/tmp/noctelle-checktest-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    CheckRun r;
    if (!dir) return r;
    const std::string out = std::string(dir) + "/out";
    const std::string cmd =
        std::string(NOCTELLE_BIN_DIR) + "/noctelle-lab check " + args + " >'" + out + "' 2>/dev/null";
    // system returns a wait status, not the exit code: on Linux an exit with 1 arrives as 256, and
    // WEXITSTATUS turns it back into 1.
    const int status = std::system(cmd.c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    fs::remove_all(dir);
    return r;
}

TEST(LabCheck, ShippedPackIsClean) {
    const CheckRun r = check("--assets '" NOCTELLE_SOURCE_ASSETS "'");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("is clean"), std::string::npos) << r.out;
}

// Breaks a private copy of the pack, runs the checker once over it and looks for a line about each
// broken thing. The order of the lines does not matter, and further lines are allowed.
TEST(LabCheck, ReportsEachBrokenReferenceWithItsFile) {
    // mkdtemp writes the folder's real name over the X's, so it needs a writable array, and root
    // is built after the call.
    char tmpl[] = "/tmp/noctelle-checkpack-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path root = tmpl;
    fs::copy(NOCTELLE_SOURCE_ASSETS, root, fs::copy_options::recursive);
    const fs::path group = root / "FromEditor/XANU_LIVE";
    const fs::path levels = group / "XMLDatas/Levels";

    // A level of the first world that gets everything wrong at least once.
    replaceIn(group / "XMLDatas/Worlds/World_01.xml", "</LevelList>",
              "<Level><LevelXML>Z9_01.xml</LevelXML></Level></LevelList>");
    // Each gap here answers to a line expected below. Version and ReferenceTime are left out, and
    // PosX 1500 lies past the Width of 1024. The first elem_interrupteur.xml has no Output; the
    // second has Output 42, the ElemIndex of the moving platform, so it does drive something, and
    // the platform is reported for its missing MoveDelay instead.
    spit(levels / "Z9_01.xml",
         "<Level><Name>Z9</Name><Width>1024</Width><Height>640</Height><Background>bg_none.png</Background>"
         "<Tutorial>2</Tutorial><Projectile1Star>1</Projectile1Star><Projectile3Star>2</"
         "Projectile3Star><ElemList>"
         "<Elem><ElemXML>elem_absent.xml</ElemXML><PosX>100</PosX><PosY>100</PosY></Elem>"
         "<Elem><ElemXML>elem_z_broken.xml</ElemXML><PosX>200</PosX><PosY>100</PosY></Elem>"
         "<Elem><ElemXML>elem_interrupteur.xml</ElemXML><PosX>300</PosX><PosY>100</PosY></Elem>"
         "<Elem><ElemXML>elem_interrupteur.xml</ElemXML><PosX>400</PosX><PosY>100</PosY><Output>42</Output></"
         "Elem>"
         "<Elem><ElemXML>elem_plateforme_mobile.xml</ElemXML><PosX>500</PosX><PosY>100</PosY><ElemIndex>42</"
         "ElemIndex></Elem>"
         "<Elem><ElemXML>elem_grenouille.xml</ElemXML><PosX>1500</PosX><PosY>100</PosY></Elem>"
         "</ElemList></Level>");
    // An element whose picture, shape file and animation frames are all missing.
    spit(group / "XMLDatas/Elements/elem_z_broken.xml",
         "<Elem><Image>z_nothing.png</Image><Type>0</Type><AnimList><Anim><AnimType>4</AnimType>"
         "<PlistName>anim_grenouille_col.plist</PlistName><Format>z_frame.%04d.png</Format>"
         "<FramesCount>2</FramesCount></Anim></AnimList></Elem>");
    // A shape file whose body does not carry the element's name, a world file gone, a text
    // only one language has, and a tutorial help text taken out of the French file.
    replaceIn(group / "GFX/Elements/chenille.plist", "<key>chenille</key>", "<key>chenille_old</key>");
    // Two lists name this world, so taking away the one file must give two expected lines.
    fs::remove(group / "XMLDatas/Worlds/World_03.xml");
    // slurp runs before spit empties the file, so the old text is kept and the new line goes at
    // its end.
    spit(root / "locale/fr/localizable.strings",
         slurp(root / "locale/fr/localizable.strings") + "\"zOnlyInFrench\" = \"Seulement en français\";\n");
    const std::string fr = slurp(root / "locale/fr/localizable.strings");
    const size_t help = fr.find("\"tuto_Help_Warp\"");
    ASSERT_NE(help, std::string::npos);
    // Cuts from the key to the end of its line, newline included. This one cut gives two reports:
    // the French file lacks the text, and level M02_07.xml asks for it.
    spit(root / "locale/fr/localizable.strings", fr.substr(0, help) + fr.substr(fr.find('\n', help) + 1));

    const CheckRun r = check("--assets '" + root.string() + "'");
    EXPECT_EQ(r.code, 1);
    const std::string level = "FromEditor/XANU_LIVE/XMLDatas/Levels/Z9_01.xml: ";
    const std::string broken = "FromEditor/XANU_LIVE/XMLDatas/Elements/elem_z_broken.xml: ";
    const struct {
        std::string line;
    } expected[] = {
        {level + "no \"Version\""},
        {level + "description \"Z9_01_desc\" has no text in locale/en/localizable.strings"},
        {level + "no \"ReferenceTime\""},
        {level + "picture FromEditor/XANU_LIVE/GFX/Backgrounds/bg_none.png is missing"},
        {level + "star thresholds must rise"},
        {level + "help panel text \"tuto_Z9\" has no text in locale/fr/localizable.strings"},
        {level + "element file FromEditor/XANU_LIVE/XMLDatas/Elements/elem_absent.xml is missing"},
        {level + "a switch (elem_interrupteur.xml) without \"Output\" drives nothing"},
        {level + "moving platform elem_plateforme_mobile.xml needs a positive \"MoveDelay\""},
        {level + "elem_grenouille.xml placed outside the level at (1500, 100)"},
        {level + "no owl"},
        {broken + "picture FromEditor/XANU_LIVE/GFX/Elements/z_nothing.png is missing"},
        {broken + "shape file FromEditor/XANU_LIVE/GFX/Elements/z_nothing.plist is missing"},
        {"FromEditor/XANU_LIVE/GFX/Elements/Animations/anim_grenouille_col.plist: no frame "
         "\"z_frame.0001.png\""},
        {"FromEditor/XANU_LIVE/GFX/Elements/chenille.plist: holds no body named \"chenille\""},
        {"Final_Worlds_List.xml: world file FromEditor/XANU_LIVE/XMLDatas/Worlds/World_03.xml is missing"},
        {"FromEditor/XANU_LIVE/XMLDatas/Worlds/Game_Worlds_List.xml: world file "
         "FromEditor/XANU_LIVE/XMLDatas/Worlds/World_03.xml is missing"},
        {"locale/en/localizable.strings: no text for \"zOnlyInFrench\""},
        {"locale/fr/localizable.strings: no text for \"tuto_Help_Warp\""},
        {"FromEditor/XANU_LIVE/XMLDatas/Levels/M02_07.xml: help panel text \"tuto_Help_Warp\" has no text in "
         "locale/fr/localizable.strings"},
    };
    // The newline in front lets the first line of output match too. Searching for a newline plus
    // the text ties each match to a line's start, so a short name such as Final_Worlds_List.xml
    // cannot match inside a longer path.
    const std::string lines = "\n" + r.out;
    for (const auto& e : expected)
        EXPECT_NE(lines.find("\n" + e.line), std::string::npos) << e.line << "\n" << r.out;
    // The levels of the world that is gone are not reported as missing files of their own.
    EXPECT_EQ(r.out.find("M03_01.xml: missing"), std::string::npos) << r.out;
    fs::remove_all(root);
}

// Content the game can only play by making it safe or leaving it out is reported too: a body
// Box2D cannot give an inertia, materials and thrower values out of range, a place beyond the
// world, a warp into itself, a pile of crates in one spot.
TEST(LabCheck, ReportsWhatTheGameMustMakeSafeOrLeaveOut) {
    char tmpl[] = "/tmp/noctelle-checkhostile-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path root = tmpl;
    fs::copy(NOCTELLE_SOURCE_ASSETS, root, fs::copy_options::recursive);
    const fs::path group = root / "FromEditor/XANU_LIVE";
    const fs::path sim = NOCTELLE_FIXTURES "/game/sim/FromEditor/XANU_LIVE/GFX/Elements";
    replaceIn(group / "XMLDatas/Worlds/World_01.xml", "</LevelList>",
              "<Level><LevelXML>Z8_01.xml</LevelXML></Level></LevelList>");
    // One elem_grenouille.xml stands at 900, inside the level's width of 1024, and the other at
    // 1e30, beyond the world's bounds. The warp's Output equals its own ElemIndex, 5, which makes
    // it send apples into itself.
    std::string elems = "<Elem><ElemXML>elem_noctelle.xml</ElemXML><PosX>200</PosX><PosY>200</PosY></Elem>"
                        "<Elem><ElemXML>elem_grenouille.xml</ElemXML><PosX>900</PosX><PosY>100</PosY></Elem>"
                        "<Elem><ElemXML>elem_grenouille.xml</ElemXML><PosX>1e30</PosX><PosY>100</PosY></Elem>"
                        "<Elem><ElemXML>elem_warp_entree.xml</ElemXML><PosX>500</PosX><PosY>300</PosY>"
                        "<ElemIndex>5</ElemIndex><Output>5</Output></Elem>"
                        "<Elem><ElemXML>elem_z_mote.xml</ElemXML><PosX>600</PosX><PosY>300</PosY></Elem>"
                        "<Elem><ElemXML>elem_z_wild.xml</ElemXML><PosX>700</PosX><PosY>300</PosY></Elem>"
                        "<Elem><ElemXML>elem_z_thrower.xml</ElemXML><PosX>800</PosX><PosY>300</PosY></Elem>";
    // Twelve crates in one spot pass the 10 from which the checker reports a pile.
    for (int i = 0; i < 12; ++i)
        elems += "<Elem><ElemXML>elem_caisse_bois_1.xml</ElemXML><PosX>400</PosX><PosY>400</PosY></Elem>";
    // Version and ReferenceTime, left out of the other test's level, are filled in here to keep
    // the report to the elements.
    spit(group / "XMLDatas/Levels/Z8_01.xml",
         "<Level><Name>Z8</Name><Version>1</Version><Width>1024</Width><Height>640</Height>"
         "<Background>bg_M01_01.png</Background><ReferenceTime>60</ReferenceTime><ElemList>" +
             elems + "</ElemList></Level>");
    spit(group / "XMLDatas/Elements/elem_z_mote.xml",
         "<Elem><Image>mote.png</Image><Type>0</Type><Fixed>0</Fixed></Elem>");
    spit(group / "XMLDatas/Elements/elem_z_wild.xml",
         "<Elem><Image>wild.png</Image><Type>0</Type><Fixed>0</Fixed></Elem>");
    // 3e38 still fits in a float, whose largest value is about 3.4e38, so it is the limit of 6
    // that it breaks and not the range of the type.
    spit(group / "XMLDatas/Elements/elem_z_thrower.xml",
         "<Elem><Image>mote.png</Image><Type>6</Type><Fixed>1</Fixed><AccessoryDatas><Power>3e38</Power>"
         "<ThrowDelay>1e9</ThrowDelay></AccessoryDatas></Elem>");
    fs::copy(sim / "mote.plist", group / "GFX/Elements/mote.plist");
    fs::copy(sim / "wild.plist", group / "GFX/Elements/wild.plist");
    // An existing picture is borrowed under both names, since the shapes are what is tested and a
    // missing picture would add reports of its own.
    fs::copy(group / "GFX/Elements/chenille.png", group / "GFX/Elements/mote.png");
    fs::copy(group / "GFX/Elements/chenille.png", group / "GFX/Elements/wild.png");

    const CheckRun r = check("--assets '" + root.string() + "'");
    EXPECT_EQ(r.code, 1);
    const std::string level = "FromEditor/XANU_LIVE/XMLDatas/Levels/Z8_01.xml: ";
    const std::string shapes = "FromEditor/XANU_LIVE/GFX/Elements/";
    const std::string thrower = "FromEditor/XANU_LIVE/XMLDatas/Elements/elem_z_thrower.xml: ";
    // The mote line ends at its reason, mass, and the search accepts whatever follows on the same
    // line. The wild line must give both the value read and the one the game uses, such as density
    // 1e+38 made 1000.
    const std::string expected[] = {
        level + "elem_grenouille.xml placed beyond the world's bounds: the game leaves it out",
        level + "warp elem_warp_entree.xml sends apples into itself",
        level + "10 or more moving elements placed at (400, 400)",
        shapes + "mote.plist: body \"mote\" cannot be built: mass",
        shapes + "wild.plist: body \"wild\": material out of range (friction -1 made 0, restitution 5 made "
                 "1, density "
                 "1e+38 made 1000 by the game)",
        thrower + "Power 3e+38 outside the thrower's limits 1 to 6",
        thrower + "ThrowDelay 1e+09 s outside 0 to 10",
    };
    const std::string lines = "\n" + r.out;
    for (const std::string& e : expected)
        EXPECT_NE(lines.find("\n" + e), std::string::npos) << e << "\n" << r.out;
    fs::remove_all(root);
}

// Exit code 2 means bad arguments, apart from 1 for problems found in a pack; asking for help
// counts as success.
TEST(LabCheck, RefusesUnknownArguments) {
    EXPECT_EQ(check("--frobnicate").code, 2);
    EXPECT_EQ(check("--help").code, 0);
}

} // namespace
