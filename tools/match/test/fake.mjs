// The command line of the scripted engine (fake_engine.mjs) for the tests.
import { fileURLToPath } from "node:url";

const FAKE = fileURLToPath(new URL("fake_engine.mjs", import.meta.url));

export const fakeCommand = (steps) => [process.execPath, FAKE, ...steps].map((w) => JSON.stringify(w)).join(" ");
