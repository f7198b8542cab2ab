// Makes the program's default sound effects: a water drip, a soft pop, a short buzz for deleting,
// a key click for typing and a two-tone chime for alarms. Every sound is synthesised here, so the
// build needs no recorded audio. Usage: plim_make_sounds DIRECTORY...
// Each directory receives Drip1.wav, pop.wav, VRRRT.wav, TYPING.wav and ALARM.WAV (16-bit PCM mono).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int sampleRate = 44100;
constexpr double pi = 3.14159265358979323846;

using Samples = std::vector<double>;

Samples silence(double seconds)
{
    return Samples(static_cast<size_t>(seconds * sampleRate), 0.0);
}

// A fixed-seed generator keeps the files identical from build to build.
class Noise {
public:
    double next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(m_state >> 11) / static_cast<double>(1ULL << 53) * 2.0 - 1.0;
    }

private:
    std::uint64_t m_state = 0x9E3779B97F4A7C15ULL;
};

// A sine whose frequency glides exponentially from `from` to `to` over `glide` seconds.
void addGlide(Samples& out, double start, double from, double to, double glide, double decay, double level)
{
    double phase = 0.0;
    const size_t first = static_cast<size_t>(start * sampleRate);
    for (size_t i = first; i < out.size(); ++i) {
        const double t = static_cast<double>(i - first) / sampleRate;
        const double progress = std::min(t / glide, 1.0);
        const double frequency = from * std::pow(to / from, progress);
        phase += 2.0 * pi * frequency / sampleRate;
        const double attack = std::min(t / 0.003, 1.0);
        out[i] += level * attack * std::exp(-t / decay) * std::sin(phase);
    }
}

// A struck bell: a few inharmonic partials, the higher ones dying sooner.
void addBell(Samples& out, double start, double frequency, double level)
{
    struct Partial {
        double ratio, gain, decay;
    };
    const Partial partials[] = {{1.0, 1.0, 0.55}, {2.0, 0.35, 0.30}, {2.76, 0.18, 0.18}, {5.4, 0.06, 0.08}};
    const size_t first = static_cast<size_t>(start * sampleRate);
    for (size_t i = first; i < out.size(); ++i) {
        const double t = static_cast<double>(i - first) / sampleRate;
        const double attack = std::min(t / 0.004, 1.0);
        double sample = 0.0;
        for (const Partial& p : partials)
            sample += p.gain * std::exp(-t / p.decay) * std::sin(2.0 * pi * frequency * p.ratio * t);
        out[i] += level * attack * sample;
    }
}

// One-pole low-pass: softens the edges of noise and buzz.
void lowPass(Samples& samples, double cutoff)
{
    const double alpha = 1.0 - std::exp(-2.0 * pi * cutoff / sampleRate);
    double state = 0.0;
    for (double& s : samples) {
        state += alpha * (s - state);
        s = state;
    }
}

// Short fades at both ends so no sound starts or stops with a click.
void fadeEnds(Samples& samples, double seconds)
{
    const size_t n = std::min(samples.size() / 2, static_cast<size_t>(seconds * sampleRate));
    for (size_t i = 0; i < n; ++i) {
        const double gain = static_cast<double>(i) / static_cast<double>(n);
        samples[i] *= gain;
        samples[samples.size() - 1 - i] *= gain;
    }
}

void normalise(Samples& samples, double peak)
{
    double highest = 0.0;
    for (double s : samples)
        highest = std::max(highest, std::fabs(s));
    if (highest > 0.0)
        for (double& s : samples)
            s *= peak / highest;
}

Samples drip()
{
    Samples out = silence(0.30);
    // The rising "plip" of a drop, then a fainter echo from the basin.
    addGlide(out, 0.0, 500.0, 1700.0, 0.045, 0.035, 1.0);
    addGlide(out, 0.09, 700.0, 1500.0, 0.035, 0.025, 0.25);
    fadeEnds(out, 0.004);
    normalise(out, 0.6);
    return out;
}

Samples pop()
{
    Samples out = silence(0.14);
    addGlide(out, 0.0, 900.0, 220.0, 0.05, 0.03, 1.0);
    Noise noise;
    Samples puff = silence(0.14);
    for (size_t i = 0; i < puff.size(); ++i)
        puff[i] = noise.next() * 0.35 * std::exp(-static_cast<double>(i) / sampleRate / 0.006);
    lowPass(puff, 2500.0);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] += puff[i];
    fadeEnds(out, 0.003);
    normalise(out, 0.6);
    return out;
}

Samples buzz()
{
    Samples out = silence(0.38);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double frequency = 150.0 * std::pow(70.0 / 150.0, t / 0.38);
        phase += frequency / sampleRate;
        const double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
        // The "rrr": the buzz flutters about 28 times a second.
        const double flutter = 0.55 + 0.45 * std::sin(2.0 * pi * 28.0 * t);
        const double envelope = std::min(t / 0.02, 1.0) * std::exp(-t / 0.22);
        out[i] = saw * flutter * envelope;
    }
    lowPass(out, 1200.0);
    lowPass(out, 1800.0);
    fadeEnds(out, 0.01);
    normalise(out, 0.55);
    return out;
}

Samples keyClick()
{
    Samples out = silence(0.05);
    Noise noise;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        out[i] = noise.next() * std::exp(-t / 0.004) + 0.5 * std::sin(2.0 * pi * 2200.0 * t) * std::exp(-t / 0.006);
    }
    lowPass(out, 5000.0);
    fadeEnds(out, 0.001);
    normalise(out, 0.4);
    return out;
}

Samples chime()
{
    Samples out = silence(1.5);
    addBell(out, 0.0, 1318.5, 1.0);  // E6
    addBell(out, 0.42, 1046.5, 1.0); // C6
    fadeEnds(out, 0.02);
    normalise(out, 0.55);
    return out;
}

void putLittleEndian(std::string& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool writeWav(const std::string& path, const Samples& samples)
{
    const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    std::string bytes;
    bytes += "RIFF";
    putLittleEndian(bytes, 36 + dataSize, 4);
    bytes += "WAVEfmt ";
    putLittleEndian(bytes, 16, 4);             // format chunk size
    putLittleEndian(bytes, 1, 2);              // PCM
    putLittleEndian(bytes, 1, 2);              // mono
    putLittleEndian(bytes, sampleRate, 4);     // samples per second
    putLittleEndian(bytes, sampleRate * 2, 4); // bytes per second
    putLittleEndian(bytes, 2, 2);              // bytes per frame
    putLittleEndian(bytes, 16, 2);             // bits per sample
    bytes += "data";
    putLittleEndian(bytes, dataSize, 4);
    for (double s : samples) {
        const long value = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        putLittleEndian(bytes, static_cast<std::uint32_t>(static_cast<std::int16_t>(value)) & 0xFFFF, 2);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY...\n", argv[0]);
        return 2;
    }
    const struct {
        const char* name;
        Samples samples;
    } sounds[] = {
        {"Drip1.wav", drip()},      {"pop.wav", pop()},     {"VRRRT.wav", buzz()},
        {"TYPING.wav", keyClick()}, {"ALARM.WAV", chime()},
    };
    for (int d = 1; d < argc; ++d) {
        for (const auto& sound : sounds) {
            const std::string path = std::string(argv[d]) + "/" + sound.name;
            if (!writeWav(path, sound.samples)) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
