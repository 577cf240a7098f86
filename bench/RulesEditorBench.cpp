// The Rules pane of the Settings window on an in-process simulated Mac:
// - BM_RuleCellEdit: one keystroke in a rule's title cell: the rule's
//   read-modify-write, the list's assignment through the rules store (with
//   its write-back into the configuration and the file write scheduled) and
//   the pane's tree built and laid out again, with 50 or 500 rules each
//   carrying a title pattern and its validity mark (goals: within 2.1 ms
//   with 50; 500 at most 12× 50, same run).

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/RulesEditorView/RuleEdit.hpp"
#include "Kestrune/RulesEditorView/RulesEditorView.hpp"
#include "Kestrune/Store/RulesStore.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace kestrune::rules_editor_bench {

struct RulesProgram {
    explicit RulesProgram(int count) {
        world.journal().setEnabled(false);
        char pattern[] = "/tmp/kestrune-rulesbench-XXXXXX";
        root = mkdtemp(pattern);
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        sim::ClientSetup setup;
        setup.environment["KESTRUNE_CONFIG"] = root + "/config.toml";
        local = std::make_unique<sim::LocalHost>(world, setup);
        ProcessContextOptions options;
        options.sessionLog = SessionLogSettings::inDirectory(root);
        options.sessionLog->installCrashMarker = false;
        options.stderrFD = nullFD;
        onMain([&] {
            context = std::make_unique<ProcessContext>(*local, options);
            store = RulesStore::create(context->sharedConfigStore());
            std::vector<AppRule> rules;
            for (int i = 0; i < count; ++i) {
                AppRule rule;
                rule.id = UUID::random();
                rule.bundleID = "com.example.app" + std::to_string(i);
                rule.displayName = "App " + std::to_string(i);
                rule.titleRegex = "^Document " + std::to_string(i) + "( \\(edited\\))?$";
                if (i % 3 == 0) rule.widthFraction = 0.35;
                if (i % 4 == 0) rule.isFloating = true;
                rules.push_back(std::move(rule));
            }
            store->setRules(std::move(rules));
            pane = std::make_unique<RulesEditorView>(store, [] {}, [] {}, context.get());
            pane->isVisible = true;
            pane->paneSize = Size{707, 668};
        });
    }
    ~RulesProgram() {
        onMain([&] {
            pane.reset();
            store.reset();
            context.reset();
        });
        local.reset();
        std::filesystem::remove_all(root);
        close(nullFD);
    }
    template <class F>
    void onMain(F fn) {
        local->mainQueue().async(std::function<void()>(fn));
        world.advance(0);
    }

    sim::World world;
    std::string root;
    int nullFD = -1;
    std::unique_ptr<sim::LocalHost> local;
    std::unique_ptr<ProcessContext> context;
    std::shared_ptr<RulesStore> store;
    std::unique_ptr<RulesEditorView> pane;
};

void BM_RuleCellEdit(benchmark::State& state) {
    RulesProgram program(static_cast<int>(state.range(0)));
    program.onMain([&] {
        ViewHost view(program.context->textSystem(), [] { return 0.0; });
        view.setRoot([&] { return program.pane->node(ViewEnvironment{}); }, 707);
        const ViewBinding<AppRule> rule = program.pane->ruleBinding(program.store->rules()[state.range(0) / 2].id);
        const std::string typed = *rule.value().titleRegex;
        bool longer = false;
        for (auto _ : state) {
            // A character typed, then taken back: each keystroke a new pattern text.
            longer = !longer;
            rule.write(RuleEdit::titleRegex(rule.value(), longer ? typed + "x" : typed));
            view.rebuild();
        }
    });
}
BENCHMARK(rules_editor_bench::BM_RuleCellEdit)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace kestrune::rules_editor_bench
