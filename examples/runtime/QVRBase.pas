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

initialization
  Outputstream := TQVROutputStream.Create;

finalization
  Outputstream.Free;

end.
