// Previous / next buttons and the slide position, shown with more than one slide.

export function Pager(props: {
  activeSlide: number;
  count: number;
  goToSlide(index: number): void;
}) {
  const { activeSlide, count, goToSlide } = props;
  if (count <= 1) return null;
  return (
    <div className="kp-fs-float kp-fs-pager">
      <button
        type="button"
        aria-label="上一页"
        disabled={activeSlide <= 0}
        onClick={() => goToSlide(activeSlide - 1)}
      >
        ‹
      </button>
      <span className="kp-fs-pager-position">
        {activeSlide + 1} / {count}
      </span>
      <button
        type="button"
        aria-label="下一页"
        disabled={activeSlide >= count - 1}
        onClick={() => goToSlide(activeSlide + 1)}
      >
        ›
      </button>
    </div>
  );
}
