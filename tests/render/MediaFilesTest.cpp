/*
 * Tests picture and video files on disk: PNG round trips, the errors of openInput, VideoWriter and
 * VideoReader through ffmpeg with awkward names, the removal of unfinished outputs, picture
 * sequences and checkOutputPath. Each test works in the ScratchDirTest directory dir, and
 * entries() shows that nothing stray is left behind. gradient gives a fixed picture whose blue
 * channel carries a phase, so that frames can be told apart.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "ImageIO.h"
#include "InputSource.h"
#include "OutputSink.h"
#include "ScratchDirTest.h"
#include "VideoPipe.h"

namespace render {
namespace {

// Each test gets an empty directory; everything left in it is listed by entries().
class MediaFiles : public ScratchDirTest {
protected:
    MediaFiles() : ScratchDirTest("render-media-") {}

    // Red ramps with x, green with y, and blue is phase * 40, e.g. phase 3 gives 120.
    static Image gradient(int w, int h, int phase) {
        Image img;
        img.resize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = img.pixel(x, y);
                // (x * 255) / w stops short of 255: for w = 32, x = 31 gives 247, the value
                // checked after decoding video.
                p[0] = static_cast<uint8_t>((x * 255) / w);
                p[1] = static_cast<uint8_t>((y * 255) / h);
                p[2] = static_cast<uint8_t>(phase * 40);
                p[3] = 255;
            }
        return img;
    }
};

TEST_F(MediaFiles, PngRoundTripKeepsPremultipliedPixels) {
    Image img = gradient(9, 5, 1);
    // A premultiplied red of 100 at alpha 128 is about 199 straight; converting back may move it
    // by 1.
    img.pixel(2, 3)[3] = 128;  // a half-transparent pixel stays premultiplied through straight-alpha PNG
    img.pixel(2, 3)[0] = 100;
    writePng(dir + "/a.png", img);
    Image back = loadImage(dir + "/a.png");
    ASSERT_EQ(back.width, 9);
    ASSERT_EQ(back.height, 5);
    EXPECT_NEAR(back.pixel(2, 3)[0], 100, 1);
    EXPECT_EQ(back.pixel(2, 3)[3], 128);
    EXPECT_EQ(back.pixel(8, 4)[1], img.pixel(8, 4)[1]);
    // Only the target file is left; writePng leaves nothing else.
    EXPECT_EQ(entries(), std::vector<std::string>{"a.png"});
}

TEST_F(MediaFiles, UnreadableInputsNameTheFileAndTheReason) {
    std::ofstream(dir + "/text.png") << "not a picture";
    std::ofstream(dir + "/text.mp4") << "not a video";
    const struct {
        std::string path;
        const char* mentions;
    } cases[] = {
        {dir + "/missing.png", "No such file"},        {dir + "/missing.mp4", "No such file"},
        {dir + "/text.png", "as a picture"},           {dir + "/text.mp4", "ffmpeg cannot read"},
        {dir + "/none_%04d.png", "no pictures found"},
    };
    for (const auto& c : cases) {
        try {
            openInput(c.path, 10.0, 0.0);
            ADD_FAILURE() << c.path << " accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
            // Each message must carry both the path and the reason.
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
}

// ffmpeg gets file names as single arguments behind "file:": quotes, spaces, ';', '$()', '|' and a
// leading '-' must all reach the file system verbatim and run nothing.
TEST_F(MediaFiles, ShellMetacharactersInNamesReachFfmpegVerbatim) {
    // Shell characters, a leading '-' that could read as an option, and a ':' that could read as a
    // protocol prefix.
    const std::string names[] = {"we ird;$(touch PWNED) `touch PWNED2` 'q\" | x.mp4", "-dash.gif", "a:b.mkv"};
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // Relative names, so nothing in front of a leading '-' or a ':' protects them but our own handling.
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string& path = name;
        VideoFormat format{};
        // The container is chosen from the extension.
        ASSERT_TRUE(videoFormatFor(path, format));
        VideoWriter writer(path, format, 32, 24, 10.0);
        for (int i = 0; i < 5; ++i) writer.write(gradient(32, 24, i));
        writer.finish();

        MediaInfo info = probeMedia(path);
        EXPECT_TRUE(info.hasVideo);
        EXPECT_EQ(info.width, 32);
        EXPECT_EQ(info.height, 24);
        VideoReader reader(path, info, 10.0, 0.0);
        Image frame;
        int count = 0;
        while (reader.next(frame)) ++count;
        EXPECT_EQ(count, 5);
        // A GIF's 256-colour palette and 4:2:0 video both cost some accuracy.
        EXPECT_NEAR(frame.pixel(31, 0)[0], 247, 24);
    }
    // The original directory is restored before the scratch directory is listed and the markers
    // are looked for in both places.
    ASSERT_EQ(::chdir(cwd), 0);
    std::vector<std::string> left = entries();
    // Exactly the three videos remain, with no markers beside them.
    EXPECT_EQ(left.size(), 3u);
    for (const char* marker : {"PWNED", "PWNED2"}) {
        struct stat st {};
        EXPECT_NE(::stat((dir + "/" + marker).c_str(), &st), 0);
        EXPECT_NE(::stat((std::string(cwd) + "/" + marker).c_str(), &st), 0);
    }
}

TEST_F(MediaFiles, UnfinishedOutputsLeaveNothingBehind) {
    {
        VideoWriter writer(dir + "/cut.mp4", VideoFormat::Mp4, 16, 16, 10.0);
        writer.write(gradient(16, 16, 0));
    }
    {
        auto frames = openOutput(dir + "/f_%03d.png", 16, 16, 10.0, {}, 0.0);
        frames->write(gradient(16, 16, 0));
        frames->write(gradient(16, 16, 1));
    }
    {
        auto still = openOutput(dir + "/still.png", 16, 16, 10.0, {}, 0.0);
        still->write(gradient(16, 16, 0));
    }
    // None of the three unfinished outputs left a file.
    EXPECT_TRUE(entries().empty());

    auto frames = openOutput(dir + "/f_%03d.png", 16, 16, 10.0, {}, 0.0);
    frames->write(gradient(16, 16, 0));
    frames->write(gradient(16, 16, 1));
    frames->finish();
    // Numbered frames start at 0.
    EXPECT_EQ(entries(), (std::vector<std::string>{"f_000.png", "f_001.png"}));
}

TEST_F(MediaFiles, SequencesByPatternDirectoryAndGlob) {
    std::string seqDir = dir + "/seq";
    ASSERT_EQ(::mkdir(seqDir.c_str(), 0755), 0);
    // Pictures are numbered from 1, and a text file sits beside them.
    for (int i = 1; i <= 3; ++i) writePng(seqDir + "/s_" + std::to_string(i) + ".png", gradient(8, 6, i));
    std::ofstream(seqDir + "/notes.txt") << "skipped";
    // A printf pattern, the bare directory and a glob must each find the same three pictures and
    // skip the text file.
    for (const std::string& spec : {seqDir + "/s_%d.png", seqDir, seqDir + "/s_*.png"}) {
        SCOPED_TRACE(spec);
        auto input = openInput(spec, 10.0, 0.0);
        EXPECT_EQ(input->naturalFrames(10.0), 3);
        Image frame;
        bool changed = false;
        // Frame 2 at 0.2 s is the third picture, whose blue is 3 * 40 = 120; frame 3 lies past the
        // end.
        ASSERT_TRUE(input->next(2, 0.2, frame, changed));
        EXPECT_TRUE(changed);
        EXPECT_EQ(frame.pixel(0, 0)[2], 120);
        EXPECT_FALSE(input->next(3, 0.3, frame, changed));
    }
    // Files go first, since rmdir removes only an empty directory.
    for (const char* name : {"notes.txt", "s_1.png", "s_2.png", "s_3.png"})
        std::remove((seqDir + "/" + name).c_str());
    ::rmdir(seqDir.c_str());
}

TEST_F(MediaFiles, OutputKindsAreCheckedUpFront) {
    // Extension case is ignored (".MKV"); a frame pattern is accepted only for PNG.
    for (const char* ok : {"a.png", "a_%04d.png", "a.mp4", "a.MKV", "a.mov", "a.avi", "a.gif"})
        EXPECT_NO_THROW(checkOutputPath(ok)) << ok;
    for (const char* bad : {"a.txt", "a", "a_%s.png", "a_%04d.mp4", "a_%d_%d.png"})
        EXPECT_THROW(checkOutputPath(bad), std::runtime_error) << bad;
}

}  // namespace
}  // namespace render
