// Timings at 512 x 512 in a real GL context: the convolution (lock-step and
// per pixel), the field sampling, the whole LIC pass, the singular-point pass
// and one whole edit through recompute. Before timing, the lock-step
// convolution is checked byte for byte against the per-pixel walks.
#include <benchmark/benchmark.h>

#include <GL/freeglut.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/unit_square_view.h"
#include "design/design_mesh.h"
#include "design/lic_sampling.h"
#include "design/sorvanedata.h"
#include "tests/support/process_memory.h"

namespace {

constexpr int kSize = 512;

using Bytes = std::vector<unsigned char>;

// The tool's design mesh: a 16 x 16 grid over the unit square, zero field.
// Built once (it prints its connectivity messages); the timings take copies.
const TriangleMesh<float>& design_mesh() {
  static const TriangleMesh<float> mesh = [] {
    DenseMatrix<float> V;
    Eigen::MatrixXi F;
    unit_square_grid(16, 16, V, F);
    return TriangleMesh<float>(V, F, DenseMatrix<float>(), 0);
  }();
  return mesh;
}

RowVector<float> point(float x, float y) {
  RowVector<float> p(2);
  p << x, y;
  return p;
}

// The first edits of a design: a centre, a saddle and a source.
void add_first_elements(SingleFrameDesignData<float>& frame) {
  frame.add_singular_element(point(0.3f, 0.35f), 4, 512.0f, 100.0f);
  frame.add_singular_element(point(0.7f, 0.6f), 3, 512.0f, 100.0f);
}

// What the timings work on: a designed mesh and its sampled, normalised field.
struct Inputs {
  TriangleMesh<float> mesh = design_mesh();
  std::vector<float> vx, vy;
  Bytes noise = Bytes(kSize * kSize);
};

Inputs* inputs = nullptr;

void make_inputs() {
  inputs = new Inputs();
  SingleFrameDesignData<float> frame(&inputs->mesh, kSize, kSize);
  add_first_elements(frame);
  frame.add_singular_element(point(0.45f, 0.8f), 1, 512.0f, 100.0f);
  sample_field(inputs->mesh, inputs->vx, inputs->vy, kSize, kSize);
  normalize_pixel_field(inputs->vx, inputs->vy);
  make_noise(inputs->noise.data(), kSize, kSize);
}

// Bytes where the lock-step convolution and the per-pixel walks differ.
size_t differing_bytes(const Bytes& noise, const std::vector<float>& vx, const std::vector<float>& vy) {
  Bytes fast(kSize * kSize, 0), reference(kSize * kSize, 0);
  compute_lic(fast.data(), noise.data(), vx.data(), vy.data(), kSize, kSize);
  compute_lic_per_pixel(reference.data(), noise.data(), vx.data(), vy.data(), kSize, kSize);
  size_t count = 0;
  for (size_t k = 0; k < fast.size(); ++k) count += fast[k] != reference[k];
  return count;
}

// Checks the designed field and a rough random one (zero, long and short vectors).
bool convolutions_agree() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> component(-3.0f, 3.0f);
  std::vector<float> vx(kSize * kSize), vy(kSize * kSize);
  for (size_t k = 0; k < vx.size(); ++k) {
    const bool zero = rng() % 16 == 0;
    vx[k] = zero ? 0.0f : component(rng);
    vy[k] = zero ? 0.0f : component(rng);
  }
  const size_t designed = differing_bytes(inputs->noise, inputs->vx, inputs->vy);
  const size_t random = differing_bytes(inputs->noise, vx, vy);
  if (designed == 0 && random == 0) return true;
  std::fprintf(stderr,
               "FAILED: compute_lic differs from the per-pixel walks in %zu bytes (designed field) and %zu bytes "
               "(random field)\n",
               designed, random);
  return false;
}

void BM_ComputeLic(benchmark::State& state) {
  Bytes lic(kSize * kSize);
  for (auto _ : state) {
    compute_lic(lic.data(), inputs->noise.data(), inputs->vx.data(), inputs->vy.data(), kSize, kSize);
    benchmark::DoNotOptimize(lic.data());
  }
}

void BM_ComputeLicPerPixel(benchmark::State& state) {
  Bytes lic(kSize * kSize);
  for (auto _ : state) {
    compute_lic_per_pixel(lic.data(), inputs->noise.data(), inputs->vx.data(), inputs->vy.data(), kSize, kSize);
    benchmark::DoNotOptimize(lic.data());
  }
}

void BM_SampleField(benchmark::State& state) {
  std::vector<float> vx, vy;
  for (auto _ : state) {
    sample_field(inputs->mesh, vx, vy, kSize, kSize);
    benchmark::DoNotOptimize(vx.data());
  }
}

void BM_BuildLicTexture(benchmark::State& state) {
  Bytes rgb;
  for (auto _ : state) {
    build_lic_texture(inputs->mesh, rgb, kSize, kSize);
    benchmark::DoNotOptimize(rgb.data());
  }
}

void BM_FindSingularities(benchmark::State& state) {
  std::vector<Singularity<float>> singularities;
  for (auto _ : state) {
    inputs->mesh.find_singularities(singularities);
    benchmark::DoNotOptimize(singularities.data());
  }
}

// One key press on a design with two elements: the constraint, the solve, the
// mesh files, the LIC texture and the singular points. Every repetition starts
// from a fresh design so each timed edit is the same.
void BM_FullEdit(benchmark::State& state) {
  TriangleMesh<float> mesh = design_mesh();
  SingleFrameDesignData<float> frame(&mesh, kSize, kSize);
  add_first_elements(frame);
  for (auto _ : state) frame.add_singular_element(point(0.45f, 0.8f), 1, 512.0f, 100.0f);
}

void BM_MakeNoise(benchmark::State& state) {
  Bytes noise(kSize * kSize);
  for (auto _ : state) {
    make_noise(noise.data(), kSize, kSize);
    benchmark::DoNotOptimize(noise.data());
  }
}

// The stages of one edit, run in the order of add_singular_element and
// recompute, with only stage `timed` on the clock.
enum EditStage { kConstraint, kSolve, kMeshFiles, kLicTexture, kSingularPoints, kStageCount };
const char* const kStageNames[kStageCount] = {"element constraint (picking)", "harmonic solve", "mesh files",
                                              "LIC texture", "singular points"};

void BM_EditStage(benchmark::State& state) {
  const auto timed = static_cast<EditStage>(state.range(0));
  state.SetLabel(kStageNames[timed]);
  TriangleMesh<float> mesh = design_mesh();
  SingleFrameDesignData<float> frame(&mesh, kSize, kSize);
  add_first_elements(frame);
  for (auto _ : state) {
    double seconds[kStageCount] = {};
    auto clock = std::chrono::steady_clock::now();
    const auto lap = [&](EditStage stage) {
      const auto now = std::chrono::steady_clock::now();
      seconds[stage] = std::chrono::duration<double>(now - clock).count();
      clock = now;
    };
    frame.elements.push_back(new Sorvane_SingularElement<float>(point(0.45f, 0.8f), 100.0f, 1, 512.0f));
    frame.apply_element_constraint(static_cast<int>(frame.elements.size()) - 1);
    lap(kConstraint);
    std::vector<int> ids(static_cast<size_t>(mesh.V.rows()), 0);
    const int count = assign_variable_ids(ids, frame.constrained_vertices, false);
    harmonic_interpolation(mesh, ids, count);
    lap(kSolve);
    frame.write_mesh_files();
    lap(kMeshFiles);
    build_lic_texture(mesh, frame.rgb_img, kSize, kSize);
    lap(kLicTexture);
    frame.VF = mesh.VF;
    mesh.find_singularities(frame.singularities);
    lap(kSingularPoints);
    state.SetIterationTime(seconds[timed]);
  }
}

// Growth of the process's resident memory over 1,000 full edits at spread
// positions, after 50 that let caches and buffers reach their size. The design
// keeps each element (about 150 bytes); anything beyond that is a leak.
void BM_MemoryPerThousandEdits(benchmark::State& state) {
  TriangleMesh<float> mesh = design_mesh();
  SingleFrameDesignData<float> frame(&mesh, kSize, kSize);
  const auto edit = [&](int i) {
    const float x = 0.2f + 0.6f * static_cast<float>(i % 41) / 41.0f;
    const float y = 0.2f + 0.6f * static_cast<float>(i % 29) / 29.0f;
    frame.add_singular_element(point(x, y), 1 + i % 5, 512.0f, 100.0f);
  };
  for (int i = 0; i < 50; ++i) edit(i);
  for (auto _ : state) {
    const long before = resident_kib();
    for (int i = 0; i < 1000; ++i) edit(50 + i);
    state.counters["rss_growth_KiB"] = static_cast<double>(resident_kib() - before);
  }
}

BENCHMARK(BM_ComputeLic)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_ComputeLicPerPixel)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_SampleField)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_BuildLicTexture)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_FindSingularities)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_MakeNoise)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_EditStage)
    ->DenseRange(0, kStageCount - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(3);
BENCHMARK(BM_FullEdit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(31);
BENCHMARK(BM_MemoryPerThousandEdits)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// The console report, keeping the median (or the only) time of every benchmark
// for the closing summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[name] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
        medians_[name] = run.GetAdjustedRealTime();
      const auto growth = run.counters.find("rss_growth_KiB");
      if (growth != run.counters.end()) rss_growth_kib_ = growth->second.value;
    }
  }

  // Prints the speed-up and the edit time against their targets, and where an
  // edit's time goes.
  void print_summary() const {
    const double fast = time_of("BM_ComputeLic"), slow = time_of("BM_ComputeLicPerPixel");
    const double edit = time_of("BM_FullEdit");
    std::printf("\nSummary (medians, ms):\n");
    if (fast > 0 && slow > 0)
      std::printf("  compute_lic %.2f, per-pixel walks %.2f: %.1fx faster (target 4x: %s)\n", fast, slow, slow / fast,
                  slow / fast >= 4.0 ? "met" : "MISSED");
    if (edit > 0) std::printf("  full edit %.2f (target 16: %s)\n", edit, edit <= 16.0 ? "met" : "MISSED");
    if (rss_growth_kib_ >= 0) std::printf("  resident memory growth over 1,000 full edits: %.0f KiB\n", rss_growth_kib_);
    for (int stage = 0; stage < kStageCount; ++stage) {
      const double t = time_of("BM_EditStage/" + std::to_string(stage));
      if (t > 0) std::printf("    %-30s %6.2f\n", kStageNames[stage], t);
    }
    const char* const parts[][2] = {{"BM_SampleField", "of which field sampling"},
                                    {"BM_MakeNoise", "of which make_noise"},
                                    {"BM_ComputeLic", "of which compute_lic"}};
    for (const auto& part : parts) {
      const double t = time_of(part[0]);
      if (t > 0) std::printf("      %-28s %6.2f\n", part[1], t);
    }
  }

 private:
  double time_of(const std::string& name) const {
    const auto it = medians_.find(name);
    return it == medians_.end() ? 0.0 : it->second;
  }

  std::map<std::string, double> medians_;
  double rss_growth_kib_ = -1;
};

void display_nothing() {}

// The tool's window: 512 x 512, double-buffered RGB, the unit square over it.
void open_window(int& argc, char** argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
  glutInitWindowSize(kSize, kSize);
  glutCreateWindow("sorvane-bench");
  glutDisplayFunc(display_nothing);
  set_unit_square_view(kSize, kSize);
}

}  // namespace

int main(int argc, char** argv) {
  open_window(argc, argv);
  std::printf("GL renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  make_inputs();
  if (!convolutions_agree()) return 1;
  std::printf("compute_lic matches the per-pixel walks byte for byte\n");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_summary();
  benchmark::Shutdown();
  return 0;
}
