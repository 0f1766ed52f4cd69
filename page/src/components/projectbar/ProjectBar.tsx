import type { ReactNode } from "react";
import { CATEGORIES } from "../../lib/categories";
import { Dropdown } from "./Dropdown";
import { TagEditor } from "./TagEditor";
import "./projectbar.css";

/**
 * Props of `ProjectBar` (all values live in the shell):
 * - `project`, `projects`: the note's project and the project list.
 * - `phase`, `phases`: design phase and its list.
 * - `bidSection`, `bidSections`: bid section and its list.
 * - `discipline`, `disciplines`: discipline and its list.
 * - `category`: the stored category value (shown by its label).
 * - `tags`: the note's tags, in the order added.
 * - `onProjectChange`, `onPhaseChange`, `onBidSectionChange`,
 *   `onDisciplineChange`, `onCategoryChange`: called with the chosen value.
 * - `onTagsChange`: called with the new tag list.
 * - `fileMenu`: the File menu button, drawn first.
 * - `settingsButton`: drawn at the right end.
 * - `accountControls`: the sign-in state and the two publishing buttons,
 *   drawn after the settings button.
 */
export interface ProjectBarProps {
  project: string;
  projects: readonly string[];
  phase: string;
  phases: readonly string[];
  bidSection: string;
  bidSections: readonly string[];
  discipline: string;
  disciplines: readonly string[];
  category: string;
  tags: readonly string[];
  onProjectChange(value: string): void;
  onPhaseChange(value: string): void;
  onBidSectionChange(value: string): void;
  onDisciplineChange(value: string): void;
  onCategoryChange(value: string): void;
  onTagsChange(tags: string[]): void;
  fileMenu?: ReactNode;
  settingsButton?: ReactNode;
  accountControls?: ReactNode;
}

/** The metadata bar above the editor: File menu, classification, tags, settings and publishing. */
export function ProjectBar(props: ProjectBarProps) {
  return (
    <div className="kp-projectbar">
      {props.fileMenu}
      <Dropdown
        label="项目"
        value={props.project}
        options={props.projects}
        onChange={props.onProjectChange}
      />
      <Dropdown
        label="阶段"
        value={props.phase}
        options={props.phases}
        onChange={props.onPhaseChange}
      />
      <Dropdown
        label="标段"
        value={props.bidSection}
        options={props.bidSections}
        onChange={props.onBidSectionChange}
      />
      <Dropdown
        label="专业"
        value={props.discipline}
        options={props.disciplines}
        onChange={props.onDisciplineChange}
      />
      <Dropdown
        label="分类"
        value={props.category}
        options={CATEGORIES}
        onChange={props.onCategoryChange}
      />
      <TagEditor tags={props.tags} onTagsChange={props.onTagsChange} />
      <div className="kp-projectbar-end">
        {props.settingsButton}
        {props.accountControls}
      </div>
    </div>
  );
}
