{ Run-time base of the generated web-component units: the component class they derive
  from and the stream their Execute methods write to. A starting point: copy it into your
  project and extend it, for example to send the page to a web server's response instead
  of collecting it. Compile with fpc -Mdelphi. }
unit QVRBase;

interface

uses
  Classes;

type
  TQVRState = (qsStopped, qsRunning, qsPaused);

  { A web component. The generated classes add Execute themselves (not virtual, so this
    class must not declare one) and override the life-cycle methods they implement.
    Start, Pause and Stop move the state and call the matching life-cycle method; a
    Start after a Pause resumes. OnCreate runs once the outermost constructor is done,
    so the sub-components made there already exist; OnDestroy runs before the
    destructor frees them. OnExecute is for the host to call before Execute. }
  TQVRObject = class(TComponent)
  private
    FState: TQVRState;
  public
    constructor Create(AOwner: TComponent); override;
    procedure AfterConstruction; override;
    procedure BeforeDestruction; override;
    procedure OnCreate; virtual;
    procedure OnDestroy; virtual;
    procedure OnExecute; virtual;
    procedure OnStart; virtual;
    procedure OnStop; virtual;
    procedure OnPause; virtual;
    procedure OnResume; virtual;
    procedure Start;
    procedure Pause;
    procedure Stop;
    property State: TQVRState read FState;
  end;

  { Collects the page that the components write, in the order they write it. }
  TQVROutputStream = class
  private
    FPage: string;
  public
    procedure write(const s: string);
    procedure Clear;
    property Page: string read FPage;
  end;

var
  Outputstream: TQVROutputStream;

{ The text with the five characters that mean something in markup written as character
  references: & < > " and ' become &amp; &lt; &gt; &quot; and &#39;. A value from a request
  (a form field, a query parameter, a cookie) written through it stays text, also inside an
  attribute value in either quotes; written raw, it can close the attribute or the element
  and add its own markup or script to the page. }
function HTMLEncode(const s: string): string;

implementation

constructor TQVRObject.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  FState := qsStopped;
end;

procedure TQVRObject.AfterConstruction;
begin
  inherited AfterConstruction;
  OnCreate;
end;

procedure TQVRObject.BeforeDestruction;
begin
  OnDestroy;
  inherited BeforeDestruction;
end;

procedure TQVRObject.OnCreate;
begin
end;

procedure TQVRObject.OnDestroy;
begin
end;

procedure TQVRObject.OnExecute;
begin
end;

procedure TQVRObject.OnStart;
begin
end;

procedure TQVRObject.OnStop;
begin
end;

procedure TQVRObject.OnPause;
begin
end;

procedure TQVRObject.OnResume;
begin
end;

procedure TQVRObject.Start;
begin
  case FState of
    qsStopped: OnStart;
    qsPaused: OnResume;
    qsRunning: Exit;
  end;
  FState := qsRunning;
end;

procedure TQVRObject.Pause;
begin
  if FState <> qsRunning then
    Exit;
  OnPause;
  FState := qsPaused;
end;

procedure TQVRObject.Stop;
begin
  if FState = qsStopped then
    Exit;
  OnStop;
  FState := qsStopped;
end;

procedure TQVROutputStream.write(const s: string);
begin
  FPage := FPage + s;
end;

procedure TQVROutputStream.Clear;
begin
  FPage := '';
end;

{ Sized first, then filled: one pass each, whatever the text. }
function HTMLEncode(const s: string): string;
var
  i, n: Integer;
  entity: string;
begin
  n := Length(s);
  for i := 1 to Length(s) do
    case s[i] of
      '&', '''': Inc(n, 4);
      '<', '>': Inc(n, 3);
      '"': Inc(n, 5);
    end;
  Result := '';
  SetLength(Result, n);
  n := 0;
  for i := 1 to Length(s) do
  begin
    case s[i] of
      '&': entity := '&amp;';
      '<': entity := '&lt;';
      '>': entity := '&gt;';
      '"': entity := '&quot;';
      '''': entity := '&#39;';
    else
      begin
        Inc(n);
        Result[n] := s[i];
        Continue;
      end;
    end;
    Move(entity[1], Result[n + 1], Length(entity));
    Inc(n, Length(entity));
  end;
end;

initialization
  Outputstream := TQVROutputStream.Create;

finalization
  Outputstream.Free;

end.
