// The kitty encoder, read back by hand (chunks, base64 through GLib, zlib) and compared pixel
// for pixel with the picture it was given.
#include <glib.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/colours.h"
#include "platform/terminal/kitty.h"
#include "tests/terminal/known_pictures.h"

namespace zel {
namespace {

// One graphics command: its control keys by name, and its payload still in base64. A key given
// twice keeps its last value.
struct Chunk {
    std::map<std::string, std::string> keys;
    std::string payload;
};

// Splits the output into its graphics commands; anything between them is a fault.
std::vector<Chunk> chunksOf(const std::string& out) {
    std::vector<Chunk> chunks;
    std::size_t at = 0;
    while (at < out.size()) {
        EXPECT_EQ(out.compare(at, 3, "\x1b_G"), 0) << "a command starts at " << at;
        const std::size_t end = out.find("\x1b\\", at);
        // Without a proper start or terminator there is no position to go on from, so the loop
        // stops and returns the commands read so far.
        if (end == std::string::npos || out.compare(at, 3, "\x1b_G") != 0) {
            ADD_FAILURE() << "unterminated command at " << at;
            break;
        }
        const std::string body = out.substr(at + 3, end - at - 3);
        const std::size_t semicolon = body.find(';');
        Chunk chunk;
        std::string controls = body.substr(0, semicolon);
        // A command without a semicolon has only controls: substr then takes the whole body for
        // them, and the payload stays empty.
        chunk.payload = semicolon == std::string::npos ? "" : body.substr(semicolon + 1);
        for (std::size_t start = 0; start <= controls.size();) {
            std::size_t comma = controls.find(',', start);
            if (comma == std::string::npos) {
                comma = controls.size();
            }
            const std::string pair = controls.substr(start, comma - start);
            const std::size_t equals = pair.find('=');
            // For "a=T" this stores T under a. A piece without '=' is stored with itself as its
            // value, because npos + 1 wraps round to 0.
            chunk.keys[pair.substr(0, equals)] = pair.substr(equals + 1);
            start = comma + 1;
        }
        chunks.push_back(chunk);
        at = end + 2;
    }
    return chunks;
}

std::vector<std::uint8_t> rgbShown(const std::vector<Chunk>& chunks, std::size_t size) {
    // The payloads are parts of one compressed stream, so they are joined before anything is
    // decoded and inflated.
    std::string payload;
    for (const Chunk& chunk : chunks) {
        payload += chunk.payload;
    }
    gsize length = 0;
    guchar* data = g_base64_decode(payload.c_str(), &length);
    std::vector<std::uint8_t> rgb(size);
    // Goes in as the room available and comes back as the bytes written. A longer stream fails
    // with an error status and a shorter one leaves a smaller size, so the two checks below
    // together demand exactly the expected length.
    uLongf rgbSize = static_cast<uLongf>(size);
    const int status = uncompress(rgb.data(), &rgbSize, data, static_cast<uLong>(length));
    g_free(data);
    EXPECT_EQ(status, Z_OK);
    EXPECT_EQ(rgbSize, size);
    return rgb;
}

void expectShownAsImage(const PaletteImage& image) {
    const std::vector<Chunk> chunks = chunksOf(encodeKitty(image));
    ASSERT_FALSE(chunks.empty());
    const auto& first = chunks.front().keys;
    // The image keys are needed on the first command only: transmit and show, 24-bit RGB, zlib
    // compression, and a cursor that stays where it is.
    EXPECT_EQ(first.at("a"), "T");
    EXPECT_EQ(first.at("f"), "24");
    EXPECT_EQ(first.at("o"), "z");
    EXPECT_EQ(first.at("C"), "1");
    EXPECT_EQ(first.at("i"), std::to_string(kKittyImageId));
    EXPECT_EQ(first.at("s"), std::to_string(image.width));
    EXPECT_EQ(first.at("v"), std::to_string(image.height));
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].keys.at("q"), "2") << "chunk " << i << " must be quiet";
        // m tells the terminal whether more follows: three chunks carry 1, 1, 0. The protocol
        // limits each payload to 4096 bytes.
        EXPECT_EQ(chunks[i].keys.at("m"), i + 1 < chunks.size() ? "1" : "0") << "chunk " << i;
        EXPECT_LE(chunks[i].payload.size(), 4096U);
    }
    const std::size_t size = image.pixels.size() * 3;
    const std::vector<std::uint8_t> rgb = rgbShown(chunks, size);
    ASSERT_EQ(rgb.size(), size);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const Rgb wanted = kPaletteRgb[image.pixels[i]];
        // Stops at the first wrong pixel; a 640x480 picture could otherwise report 307200
        // failures.
        ASSERT_EQ((Rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}), wanted)
            << "pixel " << i % static_cast<std::size_t>(image.width) << ","
            << i / static_cast<std::size_t>(image.width);
    }
}

TEST(KittyEncoder, ShowsEveryPixelOfThePictureInItsPaletteColour) {
    expectShownAsImage(scalePicture(testing::knownPicture(), {640, 480}));
}

TEST(KittyEncoder, ShowsScaledPictures) {
    expectShownAsImage(scalePicture(testing::knownPicture(), {1000, 750}));
}

TEST(KittyEncoder, SendsASmallPictureInOneCommand) {
    // 12 pixels are 36 bytes of RGB, so the first command is also the last and has to say m=0
    // itself.
    const std::vector<Chunk> chunks = chunksOf(encodeKitty(scalePicture(Picture{}, {4, 3})));
    ASSERT_EQ(chunks.size(), 1U);
    EXPECT_EQ(chunks[0].keys.at("m"), "0");
}

TEST(KittyEncoder, DeletesExactlyItsOwnImage) {
    const std::vector<Chunk> chunks = chunksOf(kittyDelete());
    ASSERT_EQ(chunks.size(), 1U);
    EXPECT_EQ(chunks[0].keys.at("a"), "d");
    EXPECT_EQ(chunks[0].keys.at("d"), "I");
    EXPECT_EQ(chunks[0].keys.at("i"), std::to_string(kKittyImageId));
    EXPECT_EQ(chunks[0].keys.at("q"), "2");
}

}  // namespace
}  // namespace zel
