#pragma once
// One player action's writes to the save, kept together: every manager's write made while the action is open goes
// into its transaction, and the player and honor rows it changed are written with them at its commit. So the save
// holds the whole action or none of it, whatever moment a crash or a failed write comes. An action that does not
// commit leaves the save and every manager's memory as they were before it.
//
// Actions nest: one opened while another is open joins it, and only the outermost commits.

#include <string>
#include <string_view>

class SaveAction {
  public:
    // Opens the action (or joins the open one). With no save loaded it holds nothing and commits as a no-op.
    explicit SaveAction(std::string_view name);
    // An outermost action neither committed nor undone is undone.
    ~SaveAction();
    SaveAction(const SaveAction&) = delete;
    SaveAction& operator=(const SaveAction&) = delete;

    // The outermost writes the changed rows and commits; false when anything of the action failed, and then the
    // save and memory are as before the action (the failure logged and told). A joined action gives whether
    // nothing failed so far. Once only.
    bool Commit();
    // Undoes the action now: the save's transaction and every manager's memory as before it. An inner action undoes
    // the outermost one. Once only.
    void Undo();
    // For an action whose caller puts the screen right itself when the commit fails: Settle inside it commits
    // nothing early, so the action stays one commit however many steps it shows on the way. Outermost only.
    void HoldSettles();

    // Commits the open action's work so far, before something on screen shows its outcome; true when no action is
    // open (and, inside an action that holds its settles, whether nothing failed so far, committing nothing). The
    // action goes on in a transaction of its own for what is left of it; false as Commit gives, and then everything of
    // the action is undone.
    static bool Settle();
    // Whether an action is open.
    static bool IsOpen();
    // True while the open action has failed: what is left of it must write nothing on its own.
    static bool RefusesWrites();

  private:
    bool m_outermost = false;
    bool m_open = false;
};
