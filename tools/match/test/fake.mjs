// The command lines of the scripted engines (fake_engine.mjs, UCI, and
// fake_xboard.mjs) for the tests.
import { fileURLToPath } from "node:url";

const script = (name) => fileURLToPath(new URL(name, import.meta.url));
const command = (file, steps) => [process.execPath, script(file), ...steps].map((w) => JSON.stringify(w)).join(" ");

export const fakeCommand = (steps) => command("fake_engine.mjs", steps);
export const fakeXboardCommand = (steps) => command("fake_xboard.mjs", steps);
