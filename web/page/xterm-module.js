// The terminal widget, xterm.js, and its fit addon, for the page's modules to
// import. The pinned builds are UMD bundles: run without a module system of
// their own, they put Terminal and FitAddon on the window. They are taken
// from there and removed, so that no page global is left.
import './xterm/xterm.js';
import './xterm/addon-fit.js';

export const { Terminal } = window;
export const { FitAddon } = window.FitAddon;
delete window.Terminal;
delete window.FitAddon;
