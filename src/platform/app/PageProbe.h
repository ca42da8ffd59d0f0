#pragma once
// What a page script may ask the running game, in the browser: the active scene, where a UI
// element is on the canvas, what a label says, where an object is. Read-only; the browser test
// and the page benchmark drive the game by touch through it, as a player would, without knowing
// the layout. Nothing on the desktop.
//
//   Module.ccall("kart_probe", "string", ["string"], ["rect PlayButton"])
//     -> {"found":true,"x":..,"y":..,"w":..,"h":..,"screenW":..,"screenH":..,"interactable":true}
//        (drawing-buffer pixels, origin bottom-left, like the UI's own rects)
//   "scene" -> {"scene":"MainMenu","loading":false}      "text MenuCoins" -> {"found":true,"text":"0"}
//   "position NAME" or "position tag:Player" -> {"found":true,"x":..,"y":..,"z":..}
// The page also tells the game when the player's attention went elsewhere: Module._kart_interrupt()
// (Input::Interrupt).
namespace eng {

class Engine;

// The engine the page's questions go to (the last one given).
void ExposeToPage(Engine& engine);

}  // namespace eng
