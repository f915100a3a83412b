// Synthesizes the tour's tune and writes it to stdout as raw signed 16-bit little-endian
// mono samples at 44 100 Hz, for tools/make-tune.sh to encode with lame.
// Eight bars at 128 beats a minute, played twice (30 seconds): a square-wave lead over a
// triangle bass and a soft arpeggio, on the chords C, A minor, F, G (twice, the second
// time ending on C). Every note has a short attack and decay so that nothing clicks.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {
constexpr int kRate = 44100;
constexpr double kBeat = 60.0 / 128.0;   // seconds
constexpr double kPi = 3.14159265358979323846;

double frequency(int midi_note) { return 440.0 * std::pow(2.0, (midi_note - 69) / 12.0); }

enum Wave { kSquare, kTriangle, kSine };

double wave(Wave w, double phase)   // phase in turns
{
    const double p = phase - std::floor(phase);
    switch (w) {
    case kSquare:
        return p < 0.5 ? 1.0 : -1.0;
    case kTriangle:
        return 4.0 * std::fabs(p - 0.5) - 1.0;
    case kSine:
        break;
    }
    return std::sin(2.0 * kPi * p);
}

// Adds one note of `beats` length at `start` beats to the mix.
void note(std::vector<double> &mix, Wave w, int midi, double start, double beats, double vol)
{
    const size_t first = static_cast<size_t>(start * kBeat * kRate);
    const size_t count = static_cast<size_t>(beats * kBeat * kRate);
    const double f = frequency(midi);
    for (size_t i = 0; i < count && first + i < mix.size(); i++) {
        const double t = static_cast<double>(i) / kRate;
        const double left = static_cast<double>(count - i) / kRate;
        const double envelope =
            std::fmin(1.0, t / 0.01) * std::fmin(1.0, left / 0.04) * std::exp(-1.5 * t);
        mix[first + i] += vol * envelope * wave(w, f * t);
    }
}
}

int main()
{
    // Chord roots and the lead's eight notes per bar (0 a rest), two bars per line.
    const int roots[8] = {48, 45, 41, 43, 48, 45, 41, 43};
    const int thirds[8] = {4, 3, 4, 4, 4, 3, 4, 4};
    const int lead[8][8] = {
        {72, 0, 76, 79, 76, 0, 74, 72},   {69, 0, 72, 76, 74, 72, 69, 0},
        {65, 69, 72, 0, 77, 76, 74, 72},  {67, 71, 74, 0, 79, 77, 76, 74},
        {76, 0, 79, 84, 79, 0, 76, 79},   {81, 79, 76, 72, 74, 76, 72, 0},
        {77, 76, 74, 72, 69, 72, 74, 77}, {79, 0, 74, 71, 72, 0, 0, 0},
    };
    constexpr int kRepeats = 2;
    const double beats = 8 * 4 * kRepeats;
    std::vector<double> mix(static_cast<size_t>((beats + 1) * kBeat * kRate), 0.0);

    for (int r = 0; r < kRepeats; r++)
        for (int bar = 0; bar < 8; bar++) {
            const double at = (r * 8 + bar) * 4.0;
            const int root = roots[bar];
            for (int b = 0; b < 4; b++)
                note(mix, kTriangle, root - 12 + (b % 2 ? 7 : 0), at + b, 1.0, 0.30);
            const int arp[4] = {root + 12, root + 12 + thirds[bar], root + 19, root + 24};
            for (int s = 0; s < 8; s++)
                note(mix, kSine, arp[s % 4], at + s * 0.5, 0.5, 0.12);
            for (int s = 0; s < 8; s++)
                if (lead[bar][s])
                    note(mix, kSquare, lead[bar][s], at + s * 0.5, 0.45, 0.10);
        }

    std::vector<std::int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); i++)
        out[i] =
            static_cast<std::int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, mix[i])) * 30000));
    return std::fwrite(out.data(), sizeof out[0], out.size(), stdout) == out.size() ? 0 : 1;
}
